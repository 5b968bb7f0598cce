// What the knob and the slider paint, compared pixel for pixel with a
// reference surface on which a stand-in control draws the expected frame,
// handle and text with the platform's primitives: so the frame choice, the
// rectangles, the text and its style are all checked by the picture.

#include <cairo.h>

#include <functional>

#include "EditorFixture.h"
#include "EditorRules.h"

namespace
{
class DrawFn : public IControl
{
public:
  DrawFn(const IRECT& r, std::function<void(IGraphics&)> draw) : IControl(r), mDraw(std::move(draw)) {}
  void Draw(IGraphics& g) override { mDraw(g); }

private:
  std::function<void(IGraphics&)> mDraw;
};

// Largest channel difference between the two pictures inside r (device
// pixels at draw scale 1).
int MaxDifference(IGraphics& a, IGraphics& b, const IRECT& r)
{
  cairo_surface_t* sa = a.GetBackingSurface();
  cairo_surface_t* sb = b.GetBackingSurface();
  cairo_surface_flush(sa);
  cairo_surface_flush(sb);
  const int stride = cairo_image_surface_get_stride(sa);
  const unsigned char* pa = cairo_image_surface_get_data(sa);
  const unsigned char* pb = cairo_image_surface_get_data(sb);
  int worst = 0;
  for (int y = int(r.T); y < int(r.B); ++y)
    for (int x = int(r.L); x < int(r.R); ++x)
      for (int ch = 0; ch < 4; ++ch)
      {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x) * 4 + ch;
        worst = std::max(worst, std::abs(int(pa[i]) - int(pb[i])));
      }
  return worst;
}

class Draw : public EditorFixture
{
protected:
  // The editor's full picture, and a reference surface with the background
  // and one stand-in control over r.
  int CompareWith(const IRECT& r, std::function<void(IGraphics&)> draw)
  {
    IGraphics ref(Plug(), 700, 470);
    ref.AttachBackground("Background.png");
    ref.AttachControl(new DrawFn(r, std::move(draw)));
    for (IGraphics* g : {&UI(), &ref})
    {
      IRECTList all;
      all.Add(g->GetBounds());
      g->Draw(all);
    }
    return MaxDifference(UI(), ref, r.GetPadded(1.f));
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
