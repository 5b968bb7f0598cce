// What the knob and the slider paint, compared pixel for pixel with a
// reference surface on which a stand-in control draws the expected frame,
// handle and text with the platform's primitives: so the frame choice, the
// rectangles, the text and its style are all checked by the picture.

#include "EditorFixture.h"
#include "EditorRules.h"
#include "ReferencePicture.h"

namespace
{
class Draw : public EditorFixture
{
protected:
  // Draws the editor whole and compares it, inside r (and a pixel around),
  // with the reference picture.
  int CompareWith(const IRECT& r, std::function<void(IGraphics&)> draw)
  {
    IRECTList all;
    all.Add(UI().GetBounds());
    UI().Draw(all);
    auto ref = ReferencePicture(Plug(), r, std::move(draw));
    return MaxDifference([this](int x, int y) { return SurfaceRGB(UI(), x, y); }, *ref, r.GetPadded(1.f));
  }
};
} // namespace

TEST_F(Draw, KnobDrawsItsFrameAndItsValueWithUnit)
{
  Open();
  const IRECT r(228, 298, 293, 368);
  const IBitmap strip = UI().LoadBitmap("RevKnob.png", 100);
  auto knob = [&](int frame, const char* text) {
    return CompareWith(r, [=](IGraphics& g) {
      g.DrawBitmap(strip, r, frame);
      g.DrawText(KnobTextStyle(), text, IRECT(228, 356, 293, 373));
    });
  };
  EXPECT_EQ(knob(92, "-2.0 dB"), 0);
  EXPECT_GT(knob(90, "-2.0 dB"), 16);
  EXPECT_GT(knob(92, "-2.5 dB"), 16);

  // Release: a number without a unit.
  const IRECT rr(324, 298, 389, 368);
  const IBitmap release = UI().LoadBitmap("Knob.png", 100);
  EXPECT_EQ(CompareWith(rr,
                        [&](IGraphics& g) {
                          g.DrawBitmap(release, rr, Knob(kRelease)->GetFrame());
                          g.DrawText(KnobTextStyle(), "5.0", IRECT(324, 356, 389, 373));
                        }),
            0);
}

TEST_F(Draw, SliderDrawsTrackHandleAndValueWithoutUnit)
{
  Open();
  HostSets(kCTrim3, -10.0);
  const IRECT r(476, 86, 616, 102);
  const IBitmap handle = UI().LoadBitmap("Slider.png", 1);
  const IBitmap track = UI().LoadBitmap("SliderBkg.png", 1);
  auto slider = [&](float handleX, const char* text) {
    return CompareWith(r, [=](IGraphics& g) {
      g.DrawBitmap(track, r, 0, 0, nullptr);
      g.DrawBitmap(handle, IRECT(handleX, 86, handleX + 36, 102), 1);
      g.DrawText(SliderTextStyle(), text, IRECT(594, 86, 616, 102));
    });
  };
  EXPECT_EQ(slider(476, "-10.0"), 0);
  EXPECT_GT(slider(478, "-10.0"), 16);
  EXPECT_GT(slider(476, "-10.0 dB"), 16);

  // A drive trim at its default: the handle at x + 52.
  const IRECT d(20, 46, 160, 62);
  EXPECT_EQ(CompareWith(d,
                        [&](IGraphics& g) {
                          g.DrawBitmap(track, d, 0, 0, nullptr);
                          g.DrawBitmap(handle, IRECT(72, 46, 108, 62), 1);
                          g.DrawText(SliderTextStyle(), "0.0", IRECT(138, 46, 160, 62));
                        }),
            0);
}
