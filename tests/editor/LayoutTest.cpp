// The editor's surface and layout: the control list entry by entry, the
// tags, the surface's limits and mouse behaviour, and reopening.

#include <cmath>
#include <typeindex>

#include "EditorFixture.h"
#include "ICornerResizerControl.h"

namespace
{
// One step of the layout: count controls, the k-th of them dy * k lower.
struct LayoutRow
{
  // Label that SCOPED_TRACE prints with k, so a failure names the row and which of its controls
  // broke.
  const char* what;
  // Number of consecutive controls this row describes; control k of them is lowered by dy = 20 *
  // k.
  int count;
  // Compared with typeid(*c), so the control's exact dynamic type must match; a subclass fails.
  std::type_index type;
  // Drawing rectangle of the row's first control (k = 0); knobs also use it unlowered as their
  // knob rectangle.
  IRECT rect;
  // kSame means the target rectangle equals rect; sliders use a target 10 px narrower than the
  // drawing rectangle.
  IRECT target;
  const char* bitmap;
  int frames;
  int param; // first parameter, -1 for none (then + k for k > 0 stays -1)
  int tag;   // first tag, -1 for none
};

// Compared with == in the test, so no real target rectangle may equal (-1, -1, -1, -1).
const IRECT kSame(-1, -1, -1, -1); // target rectangle = drawing rectangle

// Rows in attach order, summing to 93 controls: background at index 0, indicators 1 to 36, reset
// buttons 37 and 38, isolate switches from 39, and the release shape switch last at 92.
const LayoutRow kLayout[] = {
  {"background", 1, typeid(IBitmapControl), {0, 0, 700, 470}, kSame, "Background.png", 1, -1, -1},
  {"attenuation bars", 12, typeid(IBitmapControl), {169, 50, 425, 58}, kSame, "AttnMeter.png", 101, -1, 0},
  {"held markers", 12, typeid(IBitmapControl), {169, 50, 425, 58}, kSame, "PeakMeter.png", 101, -1, 12},
  {"output LEDs", 12, typeid(IBitmapControl), {430, 48, 441, 59}, kSame, "BlueLED.png", 2, -1, 24},
  {"reset drive trims", 1, typeid(IBButtonControl), {36, 318, 54, 336}, kSame, "SmallBtn.png", 2, -1, -1},
  {"reset ceiling trims", 1, typeid(IBButtonControl), {488, 318, 506, 336}, kSame, "SmallBtn.png", 2, -1, -1},
  {"isolate switches", 12, typeid(IBSwitchControl), {624, 44, 642, 62}, kSame, "SmallBtn.png", 2, kSolo1, -1},
  {"channel bypass switches", 12, typeid(IBSwitchControl), {662, 44, 680, 62}, kSame, "SmallRedBtn.png", 2, kByp1, -1},
  {"release knob", 1, typeid(IKnobControl), {324, 298, 389, 368}, kSame, "Knob.png", 100, kRelease, -1},
  {"output knob", 1, typeid(IKnobControl), {594, 298, 659, 368}, kSame, "BDKnob.png", 101, kOutTrim, -1},
  {"drive knob", 1, typeid(IKnobControl), {132, 298, 197, 368}, kSame, "BDKnob1020.png", 100, kGain, -1},
  {"ceiling knob", 1, typeid(IKnobControl), {228, 298, 293, 368}, kSame, "RevKnob.png", 100, kCeiling, -1},
  {"bypass switch", 1, typeid(IBSwitchControl), {614, 406, 639, 431}, kSame, "Btn.png", 2, kBypass, -1},
  {"drive trims", 12, typeid(ISliderControl), {20, 46, 160, 62}, {20, 46, 150, 62}, "Slider.png", 1, kDrive1, -1},
  {"ceiling trims", 12, typeid(ISliderControl), {476, 46, 616, 62}, {476, 46, 606, 62}, "Slider.png", 1, kCTrim1, -1},
  {"release shape switch", 1, typeid(IBSwitchControl), {420, 318, 437, 335}, kSame, "ABBtn.png", 2, kABRelease, -1},
};

// Moves a rectangle down only; isolate k = 2 gives {624, 84, 642, 102}.
IRECT Lowered(const IRECT& r, float dy) { return r.GetTranslated(0.f, dy); }

class Layout : public EditorFixture
{};
} // namespace

TEST_F(Layout, ControlListIsTheBackgroundThenTheNinetyTwoControlsInAttachOrder)
{
  IGraphics& g = Open();
  int idx = 0;
  for (const LayoutRow& row : kLayout)
  {
    // idx advances with k, so each row continues from where the previous row ended in the control
    // list.
    for (int k = 0; k < row.count; ++k, ++idx)
    {
      SCOPED_TRACE(std::string(row.what) + " k=" + std::to_string(k));
      // ASSERT stops the test before GetControl is asked for an index past the end.
      ASSERT_LT(idx, g.NControls());
      IControl* c = g.GetControl(idx);
      EXPECT_EQ(std::type_index(typeid(*c)), row.type);
      const float dy = 20.f * k;
      EXPECT_EQ(c->GetRECT(), Lowered(row.rect, dy));
      EXPECT_EQ(c->GetTargetRECT(), Lowered(row.target == kSame ? row.rect : row.target, dy));
      const auto* b = dynamic_cast<IBitmapBase*>(c);
      // Every row uses a bitmap; ASSERT because b is dereferenced just below.
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->GetBitmap().GetResourceName(), row.bitmap);
      EXPECT_EQ(b->GetBitmap().N(), row.frames);
      EXPECT_TRUE(b->GetBitmap().IsValid());
      EXPECT_EQ(c->NVals(), 1);
      // Parameter indices of a row must be consecutive: isolate k = 2 expects kSolo1 + 2.
      EXPECT_EQ(c->GetParamIdx(), row.param < 0 ? -1 : row.param + k);
      EXPECT_EQ(c->GetTag(), row.tag < 0 ? -1 : row.tag + k);
      if (auto* s = dynamic_cast<ISliderControl*>(c))
      {
        EXPECT_EQ(s->GetTrackBitmap().GetResourceName(), "SliderBkg.png");
        EXPECT_EQ(s->GetTrackBounds(), Lowered(row.rect, dy));
        EXPECT_EQ(s->GetTextRECT(), IRECT(row.rect.L + 118, row.rect.T + dy, row.rect.R, row.rect.B + dy));
        EXPECT_EQ(s->GetHandleSize(), 36.f);
      }
      if (auto* knob = dynamic_cast<IKnobControl*>(c))
      {
        EXPECT_EQ(knob->GetKnobRECT(), row.rect);
        EXPECT_EQ(knob->GetTextRECT(), IRECT(row.rect.L, 356, row.rect.R, 373));
      }
    }
  }
  // 93 = background plus the 92 controls checked above; both the walked count and the surface's
  // own count must agree.
  EXPECT_EQ(idx, 93);
  EXPECT_EQ(g.NControls(), 93);
  EXPECT_EQ(g.GetBackgroundControl(), g.GetControl(0));
}

TEST_F(Layout, EachTagFindsItsIndicatorAndNoOtherControlHasOne)
{
  IGraphics& g = Open();
  // Tags map to controls 1 to 36, so tag t is always control 1 + t.
  for (int tag = 0; tag < kNumCtrlTags; ++tag)
  {
    // Background first, then 12 bars, 12 markers, 12 LEDs in tag order.
    ASSERT_EQ(g.GetControlWithTag(tag), g.GetControl(1 + tag)) << tag;
  }
  int tagged = 0;
  // Counts any control whose tag is not -1; 36 is the 12 bars, 12 markers and 12 LEDs.
  for (int i = 0; i < g.NControls(); ++i) tagged += g.GetControl(i)->GetTag() != -1;
  EXPECT_EQ(tagged, 36);
  // 36 is the first tag past the indicators, so lookup must fail there.
  EXPECT_EQ(g.GetControlWithTag(36), nullptr);
  EXPECT_EQ(g.GetCornerResizer()->GetTag(), -1);
}

TEST_F(Layout, SurfaceLimitsMouseOverAndTooltips)
{
  IGraphics& g = Open();
  EXPECT_EQ(g.Width(), 700);
  EXPECT_EQ(g.Height(), 470);
  EXPECT_EQ(g.FPS(), 60);
  EXPECT_EQ(g.GetDrawScale(), 1.f);
  EXPECT_EQ(g.GetMinScale(), 0.67f);
  EXPECT_EQ(g.GetMaxScale(), 1.5f);
  EXPECT_TRUE(g.MouseOverEnabled());
  EXPECT_TRUE(g.TooltipsEnabled());
  ASSERT_NE(g.GetCornerResizer(), nullptr);
  // The resizer covers the bottom-right 17 by 17 pixels of the 700 by 470 surface.
  EXPECT_EQ(g.GetCornerResizer()->GetRECT(), IRECT(683, 453, 700, 470));
  EXPECT_EQ(g.GetResizerMode(), EUIResizerMode::Scale);
  // The resizer is asked for the mouse before the controls, and no control has a tooltip.
  EXPECT_EQ(g.GetMouseControl(690, 460), g.GetCornerResizer());
  for (int i = 0; i < g.NControls(); ++i)
  {
    // Hovers the middle of each target rectangle so the control under that point is asked for its
    // tooltip.
    const IRECT& r = g.GetControl(i)->GetTargetRECT();
    g.OnMouseOver(r.MW(), r.MH(), IMouseMod());
    EXPECT_EQ(g.GetTooltipText(), nullptr) << i;
  }
}

TEST_F(Layout, ResetButtonsRunTheirActionsOnThisInstance)
{
  IGraphics& g = Open();
  // Index 37 is the drive reset button and 38 the ceiling reset; target<T>() is null when the
  // function holds another type, so the ASSERTs check the action's type.
  const auto* drive = g.GetControl(37)->GetAnimationEndActionFunction().target<ResetDriveTrims>();
  const auto* ceiling = g.GetControl(38)->GetAnimationEndActionFunction().target<ResetCeilingTrims>();
  ASSERT_NE(drive, nullptr);
  ASSERT_NE(ceiling, nullptr);
  EXPECT_EQ(drive->mPlug, &Plug());
  EXPECT_EQ(ceiling->mPlug, &Plug());
}

TEST_F(Layout, PressesOnIndicatorsAndTheBackgroundChangeNothing)
{
  IGraphics& g = Open();
  std::vector<double> before;
  for (int i = 0; i < kNumParams; ++i) before.push_back(Value(i));
  ClearHostLog();
  // A bar, the last bar row, LED 1, and three background points clear of every control.
  const float points[][2] = {{200, 54}, {424, 274}, {435, 53}, {5, 5}, {300, 450}, {100, 290}};
  for (const auto& p : points)
  {
    Click(p[0], p[1]);
    // Also double-clicks each point, so both the press path and the double-click path are shown to
    // change nothing.
    g.OnMouseDblClick(p[0], p[1], IMouseMod(true));
    Up();
  }
  for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(Value(i), before[static_cast<size_t>(i)]) << i;
  EXPECT_TRUE(HostLog().empty());
  for (int tag = 0; tag < kNumCtrlTags; ++tag) EXPECT_EQ(g.GetControlWithTag(tag)->GetValue(), 0.0) << tag;
  EXPECT_FALSE(g.IsTextEntryOpen());
}

TEST_F(Layout, IsolateSwitchOfChannelThreeTogglesItsParameter)
{
  IGraphics& g = Open();
  // 1 + 36 + 2 + 2 = 41, the third isolate switch.
  IControl* iso3 = g.GetControl(1 + 36 + 2 + 2); // bars, markers, LEDs, two buttons, then isolate 1..12
  ASSERT_EQ(iso3->GetRECT(), IRECT(624, 84, 642, 102));
  Click(633, 93);
  EXPECT_EQ(Display(kSolo3, false), "Solo");
  EXPECT_EQ(iso3->GetValue(), 1.0);
  // With only channel 3 isolated, channel 1 is silent and channel 3 heard.
  EXPECT_FALSE(Plug().mAudible[0].load());
  EXPECT_TRUE(Plug().mAudible[2].load());
  Click(633, 93);
  EXPECT_EQ(Display(kSolo3, false), "Norm");
  EXPECT_EQ(iso3->GetValue(), 0.0);
}

TEST_F(Layout, CornerResizerStopsAtTheLimitsAndReopeningKeepsTheScaleWithOneLayoutPerSurface)
{
  // Each run of the layout must find an empty surface.
  auto layout = Plug().mLayoutFunc;
  int runs = 0;
  Plug().mLayoutFunc = [&](IGraphics* g) {
    ++runs;
    EXPECT_EQ(g->NControls(), 0);
    EXPECT_EQ(g->GetCornerResizer(), nullptr);
    layout(g);
  };

  IGraphics& g = Open();
  Down(690, 460);
  // Dragging far outwards must stop at the maximum scale, 1.5.
  DragBy(2000, 2000);
  EXPECT_EQ(UI().GetDrawScale(), 1.5f);
  // Far enough inwards to reach the minimum; the extra drag below shows it holds there.
  DragBy(-2680, -2450); // far inwards
  EXPECT_EQ(UI().GetDrawScale(), 0.67f);
  DragBy(-10, -10);
  EXPECT_EQ(UI().GetDrawScale(), 0.67f);
  // Back out to 1.2: the pointer at 1.2 times the pressed point (window
  // pixels), which the window hands over in logical pixels of scale 0.67.
  g.OnMouseDrag(690.f * 1.2f / 0.67f, 460.f * 1.2f / 0.67f, 1.f, 1.f, IMouseMod(true));
  const float scale = UI().GetDrawScale();
  EXPECT_NEAR(scale, 1.2f, 0.01f);
  Up();
  // Resizing alone must not run the layout again.
  EXPECT_EQ(runs, 1);
  // Control 50 is isolate switch 12; scaling leaves its logical rectangle as laid out.
  EXPECT_EQ(UI().GetControl(50)->GetRECT(), IRECT(624, 44 + 20 * 11, 642, 62 + 20 * 11)); // logical, unchanged

  Close();
  EXPECT_EQ(Plug().GetUI(), nullptr);
  IGraphics& again = Open();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(again.GetDrawScale(), scale);
  // Window width follows the kept scale, e.g. 1.2 gives 840.
  EXPECT_EQ(again.WindowWidth(), static_cast<int>(std::lround(700 * scale)));
  EXPECT_EQ(again.NControls(), 93);
  EXPECT_EQ(again.GetMinScale(), 0.67f);
  // Reopening must rebuild the same tag map: controls 1 to 36 carry tags 0 to 35, all others -1.
  for (int i = 0; i < again.NControls(); ++i) EXPECT_EQ(again.GetControl(i)->GetTag(), i >= 1 && i <= 36 ? i - 1 : -1);
  EXPECT_EQ(again.GetControl(92)->GetRECT(), IRECT(420, 318, 437, 335));
}

TEST_F(Layout, NewEditorShowsTheCurrentValuesAndEmptyIndicators)
{
  // Values set before the editor exists must appear on its controls once it opens.
  HostSets(kCeiling, -6.0);
  HostSets(kDrive2, 2.5);
  IGraphics& g = Open();
  EXPECT_DOUBLE_EQ(Knob(kCeiling)->GetValue(), 19.0 / 25.0);
  EXPECT_DOUBLE_EQ(Slider(kDrive2)->GetValue(), 0.75);
  EXPECT_EQ(Knob(kOutTrim)->GetFrame(), 51); // 0 dB on 101 frames: the middle one
  // ln 5 / ln 100 is about 0.3495; times 99 is 34.6, plus 0.5 truncates to 35, plus 1 gives frame
  // 36.
  EXPECT_EQ(Knob(kRelease)->GetFrame(), static_cast<int>(99 * std::log(5.0) / std::log(100.0) + 0.5) + 1);
  for (int tag = 0; tag < kNumCtrlTags; ++tag) EXPECT_EQ(g.GetControlWithTag(tag)->GetValue(), 0.0);
}
