// Stock controls: knob and slider drags, gearing and wheel, switch toggling,
// the button's click animation, and the bitmap frame formula.

#include <gtest/gtest.h>

#include "GraphicsTestUtil.h"
#include "IControls.h"

namespace
{
// Every test here reads time from mNow, so animations advance only when a test sets it.
class GraphicsStockControls : public ::testing::Test
{
protected:
  TestDelegate mDelegate{4};
  IGraphics mGraphics{mDelegate, 700, 470};
  double mNow = 0.0;

  void SetUp() override
  {
    // The clock lambda captures this, so it must not outlive the fixture. The nested surface in
    // the deletion test uses it the same way, inside the fixture's lifetime.
    mGraphics.SetClock([this] { return mNow; });
    // The images are registered before any LoadBitmap call. The control sizes asserted later
    // follow from these pictures.
    RegisterTestImage("StockKnob@2x.png", MakeStripPNG(20, 140, 100, FrameColor));
    RegisterTestImage("StockHandle@2x.png", MakeStripPNG(72, 32, 1, FrameColor));
    RegisterTestImage("StockTrack@2x.png", MakeStripPNG(280, 32, 1, FrameColor));
    RegisterTestImage("StockBtn@2x.png", MakeStripPNG(36, 36, 2, FrameColor));
  }

  // Drags in one-pixel steps, as a window reports motion.
  void DragBy(float x, float y, float dx, float dy, const IMouseMod& mod = IMouseMod(true))
  {
    // The step count is the larger delta, truncated: -10.4 gives 10 steps of -1.04 each. A zero
    // drag gives no steps and sends nothing. The pointer position stays fixed and only the deltas
    // change.
    const int steps = static_cast<int>(std::max(std::abs(dx), std::abs(dy)));
    for (int i = 0; i < steps; i++) mGraphics.OnMouseDrag(x, y, dx / steps, dy / steps, mod);
  }
};

// The drawing rectangle widened to the track picture, as the editor's slider does.
class WideSlider : public IBSliderControl
{
public:
  // The base constructor's 130 px length sets the target rectangle to 20..150.
  WideSlider(float x, float y, const IBitmap& handle, const IBitmap& track, int paramIdx)
      : IBSliderControl(x, y, 130.f, handle, track, paramIdx, EDirection::Horizontal, 1.0)
  {
    // Only the drawing rectangle is widened to the track picture. The target rectangle stays 130
    // wide, as the slider test asserts.
    mRECT = IRECT(x, y, x + float(track.W()), y + float(track.H()));
  }
};
} // namespace

TEST_F(GraphicsStockControls, KnobSweepsIn280PixelsAndClampsWithoutOvershoot)
{
  IBitmap bmp = mGraphics.LoadBitmap("StockKnob.png", 100);
  auto* pKnob =
    static_cast<IBKnobControl*>(mGraphics.AttachControl(new IBKnobControl(IRECT(100.f, 298.f, 110.f, 368.f), bmp, 1)));
  ASSERT_EQ(pKnob->GetRECT(), IRECT(100.f, 298.f, 110.f, 368.f));

  mGraphics.OnMouseDown(105.f, 330.f, IMouseMod(true));
  EXPECT_TRUE(mGraphics.IsCursorHidden()); // the stock knob hides the pointer
  DragBy(105.f, 330.f, 0.f, -140.f);
  EXPECT_NEAR(pKnob->GetValue(), 0.5, 1e-12);
  DragBy(105.f, 330.f, 0.f, -140.f);
  EXPECT_NEAR(pKnob->GetValue(), 1.0, 1e-12);
  DragBy(105.f, 330.f, 0.f, -50.f); // past the end: nothing stored
  EXPECT_EQ(pKnob->GetValue(), 1.0);
  DragBy(105.f, 330.f, 0.f, 1.f); // the first pixel back acts at once
  EXPECT_NEAR(pKnob->GetValue(), 1.0 - 1.0 / 280.0, 1e-12);
  mGraphics.OnMouseUp(105.f, 330.f, IMouseMod(true));
  EXPECT_FALSE(mGraphics.IsCursorHidden());

  EXPECT_EQ(mDelegate.mLog.front(), "begin 1");
  EXPECT_EQ(mDelegate.mLog.back(), "end 1");
  EXPECT_NEAR(mDelegate.mSent.back().value, 1.0 - 1.0 / 280.0, 1e-12);
}

TEST_F(GraphicsStockControls, KnobFineDragAndWheelSteps)
{
  IBitmap bmp = mGraphics.LoadBitmap("StockKnob.png", 100);
  IControl* pKnob = mGraphics.AttachControl(new IBKnobControl(100.f, 298.f, bmp, 1));

  // Each case pairs a modifier set with a drag and the value expected from 0.
  struct Case
  {
    IMouseMod mod;
    float pixels;
    double expected;
  } drags[] = {
    {IMouseMod(true), -28.f, 0.1},
    {IMouseMod(true, false, true), -28.f, 0.01},        // shift
    {IMouseMod(true, false, false, true), -28.f, 0.01}, // control
  };
  // The knob is reset to 0 before each case, so every expected value is an absolute position.
  for (const Case& c : drags)
  {
    pKnob->SetValue(0.0);
    mGraphics.OnMouseDown(105.f, 330.f, c.mod);
    DragBy(105.f, 330.f, 0.f, c.pixels, c.mod);
    mGraphics.OnMouseUp(105.f, 330.f, c.mod);
    EXPECT_NEAR(pKnob->GetValue(), c.expected, 1e-12);
  }

  struct Wheel
  {
    IMouseMod mod;
    float d;
    double start, expected;
  } wheels[] = {
    {IMouseMod(), 1.f, 0.5, 0.51},
    {IMouseMod(false, false, true), 1.f, 0.5, 0.501},
    {IMouseMod(false, false, false, true), -2.f, 0.5, 0.498},
    {IMouseMod(), 3.f, 0.995, 1.0}, // clipped
    {IMouseMod(), -1.f, 0.0, 0.0},
  };
  for (const Wheel& w : wheels)
  {
    pKnob->SetValue(w.start);
    mGraphics.OnMouseWheel(105.f, 330.f, w.mod, w.d);
    EXPECT_NEAR(pKnob->GetValue(), w.expected, 1e-12);
    EXPECT_NEAR(mDelegate.mSent.back().value, w.expected, 1e-12);
  }
}

TEST_F(GraphicsStockControls, SliderGeometryAndRelativeDrag)
{
  IBitmap handle = mGraphics.LoadBitmap("StockHandle.png", 1);
  IBitmap track = mGraphics.LoadBitmap("StockTrack.png", 1);
  auto* pSlider = static_cast<WideSlider*>(mGraphics.AttachControl(new WideSlider(20.f, 46.f, handle, track, 0)));

  EXPECT_EQ(pSlider->GetTargetRECT(), IRECT(20.f, 46.f, 150.f, 62.f));
  EXPECT_EQ(pSlider->GetRECT(), IRECT(20.f, 46.f, 160.f, 62.f));
  EXPECT_EQ(pSlider->GetTrackBounds(), IRECT(20.f, 46.f, 160.f, 62.f));
  EXPECT_FLOAT_EQ(pSlider->GetHandleSize(), 36.f);
  EXPECT_EQ(pSlider->GetHandleBounds(0.5), IRECT(72.f, 46.f, 108.f, 62.f));
  EXPECT_EQ(pSlider->GetHandleBounds(1.0), IRECT(124.f, 46.f, 160.f, 62.f));

  // The stock press jumps to the pointer: the handle's centre lands on it.
  mGraphics.OnMouseDown(38.f, 50.f, IMouseMod(true));
  EXPECT_NEAR(pSlider->GetValue(), 0.0, 1e-12);
  DragBy(38.f, 50.f, 52.f, 0.f);
  EXPECT_NEAR(pSlider->GetValue(), 0.5, 1e-12);
  DragBy(38.f, 50.f, 200.f, 0.f);
  EXPECT_EQ(pSlider->GetValue(), 1.0);
  // With shift, a sweep is 104 × 10 = 1040 px, so 10 steps of -1.04 px move the value from 1.0 to
  // 0.99.
  DragBy(38.f, 50.f, -10.4f, 0.f, IMouseMod(true, false, true)); // fine: 1040 px a sweep
  EXPECT_NEAR(pSlider->GetValue(), 0.99, 1e-9);
  mGraphics.OnMouseUp(38.f, 50.f, IMouseMod(true));
}

// Each press flips the switch between 0 and 1 and sends the value inside its own begin/end
// gesture. A double click counts as one more press.
TEST_F(GraphicsStockControls, SwitchTogglesItsParameterAndDoubleClickIsAPress)
{
  mDelegate.GetParam(2)->InitEnum("Solo3", 0, 2, "", 0, "", {"Norm", "Solo"});
  IBitmap bmp = mGraphics.LoadBitmap("StockBtn.png", 2);
  IControl* pSwitch = mGraphics.AttachControl(new IBSwitchControl(624.f, 84.f, bmp, 2));
  EXPECT_EQ(pSwitch->GetRECT(), IRECT(624.f, 84.f, 642.f, 102.f));

  mGraphics.OnMouseDown(630.f, 90.f, IMouseMod(true));
  mGraphics.OnMouseUp(630.f, 90.f, IMouseMod(true));
  EXPECT_EQ(pSwitch->GetValue(), 1.0);
  mGraphics.OnMouseDblClick(630.f, 90.f, IMouseMod(true));
  mGraphics.OnMouseUp(630.f, 90.f, IMouseMod(true));
  EXPECT_EQ(pSwitch->GetValue(), 0.0);
  EXPECT_EQ(mDelegate.mLog, (std::vector<std::string>{"begin 2", "send 2", "end 2", "begin 2", "send 2", "end 2"}));
  ASSERT_EQ(mDelegate.mSent.size(), 2u);
  EXPECT_EQ(mDelegate.mSent[0].value, 1.0);
  EXPECT_EQ(mDelegate.mSent[1].value, 0.0);
}

// The press sets the button to 1 and the release leaves it there. The end of the animation is
// noticed during IsDirty. At exactly 100 ms it has not ended, and at 100.5 ms it has: the value is
// reset to 0, the end action runs once and the animation function is cleared.
TEST_F(GraphicsStockControls, ButtonAnimationEndsStrictlyAfter100Milliseconds)
{
  IBitmap bmp = mGraphics.LoadBitmap("StockBtn.png", 2);
  IControl* pButton = mGraphics.AttachControl(new IBButtonControl(36.f, 318.f, bmp));
  std::vector<IControl*> ended;
  pButton->SetAnimationEndActionFunction([&](IControl* pCaller) {
    EXPECT_EQ(pCaller->GetValue(), 0.0); // the value is back to 0 before the action runs
    ended.push_back(pCaller);
  });
  IRECTList rects;

  mNow = 1000.0;
  mGraphics.OnMouseDown(40.f, 320.f, IMouseMod(true));
  EXPECT_EQ(pButton->GetValue(), 1.0);
  mGraphics.OnMouseUp(40.f, 320.f, IMouseMod(true)); // releasing does nothing
  EXPECT_EQ(pButton->GetValue(), 1.0);
  EXPECT_TRUE(mDelegate.mSent.empty());

  mNow = 1100.0;
  mGraphics.IsDirty(rects);
  EXPECT_TRUE(ended.empty()); // exactly 100 ms: not yet
  mNow = 1100.5;
  mGraphics.SetAllControlsClean();
  rects.Clear();
  EXPECT_TRUE(mGraphics.IsDirty(rects));
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], pButton);
  EXPECT_EQ(pButton->GetValue(), 0.0);
  EXPECT_FALSE(pButton->GetAnimationFunction());
  mNow = 2000.0;
  mGraphics.IsDirty(rects);
  EXPECT_EQ(ended.size(), 1u); // once per animation
}

// The press at 50 ms restarts the 100 ms animation. So nothing ends at 100, 120 or even 150 ms,
// and the single end action runs at 151 ms.
TEST_F(GraphicsStockControls, SecondPressRestartsTheAnimation)
{
  IBitmap bmp = mGraphics.LoadBitmap("StockBtn.png", 2);
  IControl* pButton = mGraphics.AttachControl(new IBButtonControl(36.f, 318.f, bmp));
  int ended = 0;
  pButton->SetAnimationEndActionFunction([&](IControl*) { ended++; });
  IRECTList rects;

  mNow = 0.0;
  mGraphics.OnMouseDown(40.f, 320.f, IMouseMod(true));
  mGraphics.OnMouseUp(40.f, 320.f, IMouseMod(true));
  mNow = 50.0;
  mGraphics.OnMouseDblClick(40.f, 320.f, IMouseMod(true)); // a double click is one more press
  mGraphics.OnMouseUp(40.f, 320.f, IMouseMod(true));
  for (double t : {100.0, 120.0, 150.0})
  {
    mNow = t;
    mGraphics.IsDirty(rects);
  }
  EXPECT_EQ(ended, 0);
  mNow = 151.0;
  mGraphics.IsDirty(rects);
  EXPECT_EQ(ended, 1);
}

// The surface, and the button with it, is destroyed 50 ms into the animation, so the end action is
// never called and ended stays 0.
TEST_F(GraphicsStockControls, ButtonDeletedWithTheSurfaceNeverFires)
{
  int ended = 0;
  {
    IGraphics g(mDelegate, 700, 470);
    g.SetClock([this] { return mNow; });
    IControl* pButton = g.AttachControl(new IBButtonControl(36.f, 318.f, g.LoadBitmap("StockBtn.png", 2)));
    pButton->SetAnimationEndActionFunction([&](IControl*) { ended++; });
    mNow = 0.0;
    g.OnMouseDown(40.f, 320.f, IMouseMod(true));
    mNow = 50.0;
    IRECTList rects;
    g.IsDirty(rects);
  }
  EXPECT_EQ(ended, 0);
}
