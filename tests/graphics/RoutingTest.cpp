// Mouse routing: which control gets a press, capture, modifiers, double
// clicks, wheel, hover and the host context menu.

#include <gtest/gtest.h>

#include "GraphicsTestUtil.h"
#include "ICornerResizerControl.h"

namespace
{
// Each test gets a new surface and delegate, so no control, capture or log carries over from one
// test to the next.
class GraphicsRouting : public ::testing::Test
{
protected:
  // Declared before mGraphics on purpose: members are built in declaration order, and mGraphics
  // takes mDelegate in its constructor. Tests read mDelegate.mLog for gesture and menu traffic.
  TestDelegate mDelegate{4};
  IGraphics mGraphics{mDelegate, 700, 470};

  // The default paramIdx of -1 attaches a control bound to no parameter. The cast is safe because
  // AttachControl returns the pointer it was given, as the tag test at the end checks.
  TestControl* Attach(const IRECT& r, int paramIdx = -1)
  {
    return static_cast<TestControl*>(mGraphics.AttachControl(new TestControl(r, paramIdx)));
  }
};
} // namespace

// Where controls overlap, the last one attached is tried first. At (75, 75) both rectangles match
// and pTop wins. Rectangles include their left and top edges but not their right and bottom ones,
// so x = 150 misses pTop.
TEST_F(GraphicsRouting, LastAttachedControlUnderThePointerWins)
{
  TestControl* pBottom = Attach(IRECT(0.f, 0.f, 100.f, 100.f));
  TestControl* pTop = Attach(IRECT(50.f, 50.f, 150.f, 150.f));

  EXPECT_EQ(mGraphics.GetMouseControl(75.f, 75.f), pTop);
  EXPECT_EQ(mGraphics.GetMouseControl(25.f, 25.f), pBottom);
  EXPECT_EQ(mGraphics.GetMouseControl(150.f, 75.f), nullptr); // right edge is outside

  // A hidden control and a control set to ignore the mouse both drop out of hit testing, so the
  // control below is found. Once both are excluded, nothing is.
  pTop->Hide(true);
  EXPECT_EQ(mGraphics.GetMouseControl(75.f, 75.f), pBottom);
  pTop->Hide(false);
  pTop->SetIgnoreMouse(true);
  EXPECT_EQ(mGraphics.GetMouseControl(75.f, 75.f), pBottom);
  pBottom->SetIgnoreMouse(true);
  EXPECT_EQ(mGraphics.GetMouseControl(75.f, 75.f), nullptr);
}

// Hit testing uses the target rectangle, not the drawing one. The drawing rectangle reaches x =
// 160, but the target stops at 150, so 149.9 hits the slider and 150 misses.
TEST_F(GraphicsRouting, TargetRectangleDecidesNotTheDrawingRectangle)
{
  TestControl* pSlider = Attach(IRECT(20.f, 46.f, 160.f, 62.f));
  pSlider->SetTargetRECT(IRECT(20.f, 46.f, 150.f, 62.f));
  EXPECT_EQ(mGraphics.GetMouseControl(149.9f, 50.f), pSlider);
  EXPECT_EQ(mGraphics.GetMouseControl(150.f, 50.f), nullptr);
}

TEST_F(GraphicsRouting, CornerResizerIsAskedBeforeEveryControl)
{
  // The last argument is the 17 px size of the resizer square. On the 700 x 470 surface this puts
  // the square at 683..700 by 453..470, so (690, 460) is inside it and (682, 452) is one pixel
  // outside.
  mGraphics.AttachCornerResizer(EUIResizerMode::Scale, false, COLOR_LIGHT_GRAY, COLOR_LIGHT_GRAY, COLOR_LIGHT_GRAY,
                                17.f);
  TestControl* pFull = Attach(IRECT(0.f, 0.f, 700.f, 470.f), 0);
  EXPECT_EQ(mGraphics.GetMouseControl(690.f, 460.f), mGraphics.GetCornerResizer());
  EXPECT_EQ(mGraphics.GetMouseControl(682.f, 452.f), pFull); // just outside the 17 px square
  EXPECT_EQ(mGraphics.GetCornerResizer()->GetRECT(), IRECT(683.f, 453.f, 700.f, 470.f));

  // A press and release on the resizer reach no control under it and open no parameter gesture,
  // even though pFull is bound to parameter 0.
  mGraphics.OnMouseDown(690.f, 460.f, IMouseMod(true));
  mGraphics.OnMouseUp(690.f, 460.f, IMouseMod(true));
  EXPECT_TRUE(pFull->mEvents.empty());
  EXPECT_TRUE(mDelegate.mLog.empty()); // no edit gesture for the resizer
}

// A press captures the control under it. For bound controls it also opens a gesture, logged by the
// delegate. Drags go to the captured control wherever the pointer is. The release ends the gesture
// and clears the capture.
TEST_F(GraphicsRouting, CaptureHoldsFromPressToReleaseWithGestureAroundIt)
{
  TestControl* pA = Attach(IRECT(0.f, 0.f, 100.f, 100.f), 2);
  TestControl* pB = Attach(IRECT(200.f, 0.f, 300.f, 100.f));

  mGraphics.OnMouseDown(10.f, 10.f, IMouseMod(true));
  EXPECT_EQ(mGraphics.GetCapturedControl(), pA);
  EXPECT_EQ(mDelegate.mLog, (std::vector<std::string>{"begin 2"}));
  mGraphics.OnMouseDrag(250.f, 10.f, 240.f, 0.f, IMouseMod(true)); // over B, still goes to A
  // A drag whose deltas are both zero is not forwarded, which is why pA records only one "drag".
  mGraphics.OnMouseDrag(250.f, 10.f, 0.f, 0.f, IMouseMod(true));   // no movement: not forwarded
  mGraphics.OnMouseUp(250.f, 10.f, IMouseMod(true));

  EXPECT_EQ(pA->mEvents, (std::vector<std::string>{"down", "drag", "up"}));
  EXPECT_TRUE(pB->mEvents.empty());
  EXPECT_EQ(mDelegate.mLog, (std::vector<std::string>{"begin 2", "end 2"}));
  EXPECT_EQ(mGraphics.GetCapturedControl(), nullptr);

  // A release without a press reaches nobody.
  mGraphics.OnMouseUp(10.f, 10.f, IMouseMod(true));
  // The count stays at 3 ("down", "drag", "up") because the capture was cleared by the earlier
  // release.
  EXPECT_EQ(pA->mEvents.size(), 3u);
}

TEST_F(GraphicsRouting, PressOnNothingCapturesNothing)
{
  mGraphics.OnMouseDown(500.f, 400.f, IMouseMod(true));
  EXPECT_EQ(mGraphics.GetCapturedControl(), nullptr);
  mGraphics.OnMouseDrag(510.f, 400.f, 10.f, 0.f, IMouseMod(true));
  EXPECT_TRUE(mDelegate.mLog.empty());
}

// As used here, the third argument of IMouseMod sets S, the fourth C and the fifth A. Each drag
// passes its own modifiers, which replace the ones from the press.
TEST_F(GraphicsRouting, ModifiersReachTheControl)
{
  TestControl* pA = Attach(IRECT(0.f, 0.f, 100.f, 100.f));
  mGraphics.OnMouseDown(10.f, 10.f, IMouseMod(true, false, true, false, true));
  EXPECT_TRUE(pA->mLastMod.S);
  EXPECT_TRUE(pA->mLastMod.A);
  EXPECT_FALSE(pA->mLastMod.C);
  mGraphics.OnMouseDrag(10.f, 12.f, 0.f, 2.f, IMouseMod(true, false, false, true, false));
  EXPECT_TRUE(pA->mLastMod.C);
  EXPECT_FLOAT_EQ(pA->mDY, 2.f);
}

// A right press (second argument) on a control bound to a parameter is diverted to the delegate as
// "menu <index>". The control sees nothing and no capture is set.
TEST_F(GraphicsRouting, RightPressOnBoundControlOpensHostMenuInstead)
{
  TestControl* pBound = Attach(IRECT(0.f, 0.f, 100.f, 100.f), 3);
  TestControl* pFree = Attach(IRECT(200.f, 0.f, 300.f, 100.f));

  mGraphics.OnMouseDown(10.f, 10.f, IMouseMod(false, true));
  EXPECT_TRUE(pBound->mEvents.empty());
  EXPECT_EQ(mDelegate.mLog, (std::vector<std::string>{"menu 3"}));
  EXPECT_EQ(mGraphics.GetCapturedControl(), nullptr);

  mGraphics.OnMouseDown(210.f, 10.f, IMouseMod(false, true)); // no parameter: the control gets it
  EXPECT_EQ(pFree->mEvents, (std::vector<std::string>{"down"}));
}

// A plain control gets "dbl" with no capture, so the release after it reaches no one and opens no
// gesture. A control set to treat double clicks as single clicks gets a normal press instead:
// "down", capture, and a begin/end gesture around the release.
TEST_F(GraphicsRouting, DoubleClickEitherBecomesAPressOrReleasesCapture)
{
  TestControl* pPlain = Attach(IRECT(0.f, 0.f, 100.f, 100.f), 1);
  TestControl* pSingle = Attach(IRECT(200.f, 0.f, 300.f, 100.f), 2);
  pSingle->SetMouseDblAsSingleClick(true);

  mGraphics.OnMouseDblClick(10.f, 10.f, IMouseMod(true));
  EXPECT_EQ(pPlain->mEvents, (std::vector<std::string>{"dbl"}));
  EXPECT_EQ(mGraphics.GetCapturedControl(), nullptr);
  mGraphics.OnMouseUp(10.f, 10.f, IMouseMod(true)); // the release that follows goes nowhere
  EXPECT_EQ(pPlain->mEvents.size(), 1u);
  EXPECT_TRUE(mDelegate.mLog.empty());

  mGraphics.OnMouseDblClick(210.f, 10.f, IMouseMod(true));
  EXPECT_EQ(pSingle->mEvents, (std::vector<std::string>{"down"}));
  EXPECT_EQ(mGraphics.GetCapturedControl(), pSingle);
  mGraphics.OnMouseUp(210.f, 10.f, IMouseMod(true));
  EXPECT_EQ(mDelegate.mLog, (std::vector<std::string>{"begin 2", "end 2"}));
}

// Wheel events are routed by hit testing, not capture, and carry the delta and modifiers. A wheel
// over empty space at x = 500 is dropped.
TEST_F(GraphicsRouting, WheelGoesToTheControlUnderThePointer)
{
  TestControl* pA = Attach(IRECT(0.f, 0.f, 100.f, 100.f));
  mGraphics.OnMouseWheel(10.f, 10.f, IMouseMod(false, false, true), -2.f);
  EXPECT_EQ(pA->mEvents, (std::vector<std::string>{"wheel"}));
  EXPECT_FLOAT_EQ(pA->mWheel, -2.f);
  EXPECT_TRUE(pA->mLastMod.S);
  mGraphics.OnMouseWheel(500.f, 10.f, IMouseMod(), 1.f);
  EXPECT_EQ(pA->mEvents.size(), 1u);
}

// Mouse-over is off by default, so at first no "over" events are sent. Each move inside a control
// sends another "over". Moving from A to B sends "out" to A, then "over" to B. OnMouseOut sends
// "out" to B and clears the hovered control. The tooltip text is read from the hovered control.
TEST_F(GraphicsRouting, MouseOverTracksEnterAndLeaveWhenEnabled)
{
  TestControl* pA = Attach(IRECT(0.f, 0.f, 100.f, 100.f));
  TestControl* pB = Attach(IRECT(200.f, 0.f, 300.f, 100.f));

  mGraphics.OnMouseOver(10.f, 10.f, IMouseMod());
  EXPECT_TRUE(pA->mEvents.empty()); // tracking is off by default

  mGraphics.EnableTooltips(true); // turns mouse-over on as well
  EXPECT_TRUE(mGraphics.MouseOverEnabled());
  mGraphics.OnMouseOver(10.f, 10.f, IMouseMod());
  mGraphics.OnMouseOver(20.f, 10.f, IMouseMod());
  mGraphics.OnMouseOver(210.f, 10.f, IMouseMod());
  mGraphics.OnMouseOut();
  EXPECT_EQ(pA->mEvents, (std::vector<std::string>{"over", "over", "out"}));
  EXPECT_EQ(pB->mEvents, (std::vector<std::string>{"over", "out"}));
  EXPECT_EQ(mGraphics.GetMouseOverControl(), nullptr);
  EXPECT_EQ(mGraphics.GetTooltipText(), nullptr);

  pB->SetTooltip("tip");
  mGraphics.OnMouseOver(210.f, 10.f, IMouseMod());
  EXPECT_STREQ(mGraphics.GetTooltipText(), "tip");
}

// Marking all controls clean first means attach-time dirtiness cannot satisfy the first check.
// Entering and leaving each make the control dirty, but a move inside it does not.
TEST_F(GraphicsRouting, HoverRedrawsOnceOnEnterAndOnceOnLeave)
{
  TestControl* pA = Attach(IRECT(0.f, 0.f, 100.f, 100.f));
  mGraphics.EnableMouseOver(true);
  mGraphics.SetAllControlsClean();
  mGraphics.OnMouseOver(10.f, 10.f, IMouseMod());
  EXPECT_TRUE(pA->IsDirty());
  pA->SetClean();
  mGraphics.OnMouseOver(11.f, 10.f, IMouseMod());
  EXPECT_FALSE(pA->IsDirty());
  mGraphics.OnMouseOver(500.f, 10.f, IMouseMod());
  EXPECT_TRUE(pA->IsDirty());
}

// AttachControl runs OnInit, OnResize, OnRescale and OnAttached in that order. It stores the tag
// in a lookup map and the group string on the control, and sets the control's UI pointer to this
// surface.
TEST_F(GraphicsRouting, TagsFindTheirControlsAndAttachCallsHooksInOrder)
{
  struct OrderControl : TestControl
  {
    using TestControl::TestControl;
    void OnInit() override { mEvents.push_back("init"); }
    void OnResize() override { mEvents.push_back("resize"); }
    void OnRescale() override { mEvents.push_back("rescale"); }
    void OnAttached() override { mEvents.push_back("attached"); }
  };
  auto* pControl = new OrderControl(IRECT(0.f, 0.f, 10.f, 10.f));
  EXPECT_EQ(mGraphics.AttachControl(pControl, 24, "leds"), pControl);
  EXPECT_EQ(pControl->mEvents, (std::vector<std::string>{"init", "resize", "rescale", "attached"}));
  EXPECT_EQ(mGraphics.GetControlWithTag(24), pControl);
  EXPECT_EQ(mGraphics.GetControlWithTag(25), nullptr);
  EXPECT_EQ(mGraphics.GetControlWithTag(-1), nullptr); // untagged controls are not in the map
  EXPECT_EQ(pControl->GetGroup(), "leds");
  EXPECT_EQ(pControl->GetUI(), &mGraphics);
}
