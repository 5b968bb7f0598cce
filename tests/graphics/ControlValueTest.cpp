// Control values: dirty marking and sending, values from the plug-in side,
// typed-entry values, defaults, and the delegate's push to bound controls.

#include <gtest/gtest.h>

#include "GraphicsTestUtil.h"

namespace
{
// Each test gets a fresh delegate with four parameters and an editor made through it, so mSent and
// mLog start empty every time.
class GraphicsControlValue : public ::testing::Test
{
protected:
  TestDelegate mDelegate{4};
  IGraphics* mGraphics = nullptr;

  // CreateGraphics builds the editor the delegate holds and TearDown's DestroyGraphics ends it;
  // tests that destroy it earlier reassign mGraphics from a new CreateGraphics.
  void SetUp() override { mGraphics = mDelegate.CreateGraphics(); }
  void TearDown() override { mDelegate.DestroyGraphics(); }

  TestControl* Attach(const IRECT& r, int paramIdx = -1)
  {
    // The cast holds because the control was just made as a TestControl; the default paramIdx of
    // -1 binds it to no parameter.
    return static_cast<TestControl*>(mGraphics->AttachControl(new TestControl(r, paramIdx)));
  }
};
} // namespace

TEST_F(GraphicsControlValue, SetDirtyClipsAndSendsOnlyWhenAsked)
{
  TestControl* pC = Attach(IRECT(0.f, 0.f, 10.f, 10.f), 1);
  int actions = 0;
  pC->SetActionFunction([&](IControl*) { actions++; });

  // 1.7 lies above 0..1. SetDirty(false) clamps it to 1.0 and marks the control, but sends nothing
  // to the plug-in side and runs no action.
  pC->SetValue(1.7);
  pC->SetDirty(false);
  EXPECT_EQ(pC->GetValue(), 1.0);
  EXPECT_TRUE(pC->IsDirty());
  EXPECT_TRUE(mDelegate.mSent.empty());
  EXPECT_EQ(actions, 0);

  // SetDirty(true) clamps -0.2 to 0.0 as well, then sends the value for parameter 1 and runs the
  // action once.
  pC->SetValue(-0.2);
  pC->SetDirty(true);
  EXPECT_EQ(pC->GetValue(), 0.0);
  ASSERT_EQ(mDelegate.mSent.size(), 1u);
  EXPECT_EQ(mDelegate.mSent[0].idx, 1);
  EXPECT_EQ(mDelegate.mSent[0].value, 0.0);
  EXPECT_EQ(actions, 1);
}

TEST_F(GraphicsControlValue, UnboundControlRunsItsActionButSendsNothing)
{
  TestControl* pC = Attach(IRECT(0.f, 0.f, 10.f, 10.f));
  int actions = 0;
  pC->SetActionFunction([&](IControl*) { actions++; });
  pC->SetDirty(true);
  EXPECT_EQ(actions, 1);
  EXPECT_TRUE(mDelegate.mSent.empty());
}

TEST_F(GraphicsControlValue, ValueFromDelegateIsDroppedWhileCapturedAndIgnoredWhenEqual)
{
  TestControl* pC = Attach(IRECT(0.f, 0.f, 10.f, 10.f), 0);
  // Controls start dirty once attached; cleaning them first lets IsDirty show whether each later
  // push took effect.
  mGraphics->SetAllControlsClean();

  pC->SetValueFromDelegate(0.0); // equal: nothing
  EXPECT_FALSE(pC->IsDirty());
  pC->SetValueFromDelegate(-0.0); // -0 equals 0 numerically
  EXPECT_FALSE(pC->IsDirty());

  pC->SetValueFromDelegate(0.3);
  EXPECT_EQ(pC->GetValue(), 0.3);
  EXPECT_TRUE(pC->IsDirty());
  EXPECT_TRUE(mDelegate.mSent.empty()); // nothing goes back to the plug-in

  // The mouse-down inside the control captures it. A push during the capture is discarded, not
  // queued, so after release the value stays 0.3 until pushed again.
  mGraphics->OnMouseDown(5.f, 5.f, IMouseMod(true));
  pC->SetValueFromDelegate(0.8); // held: dropped, not kept for later
  EXPECT_EQ(pC->GetValue(), 0.3);
  mGraphics->OnMouseUp(5.f, 5.f, IMouseMod(true));
  EXPECT_EQ(pC->GetValue(), 0.3);
  pC->SetValueFromDelegate(0.8);
  EXPECT_EQ(pC->GetValue(), 0.8);

  pC->SetValueFromDelegate(1.2); // clamped when marked dirty
  EXPECT_EQ(pC->GetValue(), 1.0);
}

TEST_F(GraphicsControlValue, UserInputSendsOnlyAChange)
{
  TestControl* pC = Attach(IRECT(0.f, 0.f, 10.f, 10.f), 2);
  // The control starts at 0.0, so entering 0.0 is no change and sends nothing.
  pC->SetValueFromUserInput(0.0);
  EXPECT_TRUE(mDelegate.mSent.empty());
  pC->SetValueFromUserInput(0.25);
  ASSERT_EQ(mDelegate.mSent.size(), 1u);
  EXPECT_EQ(mDelegate.mSent[0].value, 0.25);
}

TEST_F(GraphicsControlValue, DefaultIsTheParametersNormalisedDefaultAndIsSent)
{
  mDelegate.GetParam(1)->InitDouble("Ceiling", -2.0, -25.0, 0.0, 0.1, "dB");
  TestControl* pC = Attach(IRECT(0.f, 0.f, 10.f, 10.f), 1);
  // The default of -2 dB on -25..0 normalises to (-2 + 25) / 25 = 0.92, and SetValueToDefault both
  // shows it and sends it.
  pC->SetValue(0.1);
  pC->SetValueToDefault(0);
  EXPECT_DOUBLE_EQ(pC->GetValue(), 23.0 / 25.0);
  ASSERT_EQ(mDelegate.mSent.size(), 1u);
  EXPECT_DOUBLE_EQ(mDelegate.mSent[0].value, 23.0 / 25.0);
}

TEST_F(GraphicsControlValue, DelegatePushReachesEveryBoundSlotThenTheUIHook)
{
  TestControl* pA = Attach(IRECT(0.f, 0.f, 10.f, 10.f), 3);
  TestControl* pB = Attach(IRECT(20.f, 0.f, 30.f, 10.f), 3);
  TestControl* pOther = Attach(IRECT(40.f, 0.f, 50.f, 10.f), 2);

  // Both controls bound to parameter 3 take the value and the one on parameter 2 keeps 0.0.
  // OnParamChangeUI is logged once, with the delegate as source, and nothing is sent back.
  mDelegate.SendParameterValueFromDelegate(3, 0.75, true);
  EXPECT_EQ(pA->GetValue(), 0.75);
  EXPECT_EQ(pB->GetValue(), 0.75);
  EXPECT_EQ(pOther->GetValue(), 0.0);
  EXPECT_EQ(mDelegate.mLog, (std::vector<std::string>{"ui 3 delegate"}));
  EXPECT_TRUE(mDelegate.mSent.empty());

  // Not normalised: the parameter normalises it (-10..10 dB, so 5 dB is 0.75 too).
  mDelegate.SendParameterValueFromDelegate(2, 5.0, false);
  // (5 + 10) / 20 = 0.75.
  EXPECT_DOUBLE_EQ(pOther->GetValue(), 0.75);
}

TEST_F(GraphicsControlValue, DelegatePushWithoutEditorOnlyCallsTheHook)
{
  // With no editor there are no controls to reach, yet the hook is still logged.
  mDelegate.DestroyGraphics();
  mDelegate.SendParameterValueFromDelegate(0, 0.5, true);
  EXPECT_EQ(mDelegate.mLog, (std::vector<std::string>{"ui 0 delegate"}));
  // An editor is made again so the fixture is as SetUp left it when TearDown destroys it.
  mGraphics = mDelegate.CreateGraphics();
}

TEST_F(GraphicsControlValue, UserEditMovesPeersBoundToTheSameParameter)
{
  TestControl* pA = Attach(IRECT(0.f, 0.f, 10.f, 10.f), 1);
  TestControl* pB = Attach(IRECT(20.f, 0.f, 30.f, 10.f), 1);
  pA->SetValue(0.4);
  // pB follows pA's value, yet mSent holds a single entry: only the edited control sends.
  pA->SetDirty(true);
  EXPECT_EQ(pB->GetValue(), 0.4);
  EXPECT_EQ(mDelegate.mSent.size(), 1u); // the peer follows without sending
}

TEST_F(GraphicsControlValue, ReopenedEditorKeepsTheLastDrawScaleAndRunsLayoutAgain)
{
  int layouts = 0;
  // The layout function runs once per CreateGraphics, counted here. It attaches no controls, so
  // the reopened editor has none.
  mDelegate.mLayoutFunc = [&](IGraphics* pGraphics) {
    layouts++;
    pGraphics->SetScaleConstraints(0.67f, 1.5f);
  };
  mDelegate.DestroyGraphics();
  mGraphics = mDelegate.CreateGraphics();
  EXPECT_EQ(layouts, 1);
  // 1.25 lies within the 0.67..1.5 constraints the layout sets, so it is kept and comes back as
  // the next editor's draw scale.
  mGraphics->Resize(700, 470, 1.25f);
  mDelegate.DestroyGraphics();
  EXPECT_EQ(mDelegate.GetUI(), nullptr);
  mGraphics = mDelegate.CreateGraphics();
  EXPECT_EQ(layouts, 2);
  EXPECT_FLOAT_EQ(mGraphics->GetDrawScale(), 1.25f);
  EXPECT_EQ(mGraphics->Width(), 700);
  EXPECT_EQ(mGraphics->NControls(), 0);
}

TEST_F(GraphicsControlValue, NewEditorShowsTheCurrentParameterValues)
{
  // Set takes a plain value, which the parameter keeps as 0.75 normalised.
  mDelegate.GetParam(1)->Set(5.0); // normalised 0.75 on -10..10
  TestControl* pBound = nullptr;
  TestControl* pIndicator = nullptr;
  mDelegate.mLayoutFunc = [&](IGraphics* pGraphics) {
    pBound = static_cast<TestControl*>(pGraphics->AttachControl(new TestControl(IRECT(0, 0, 10, 10), 1)));
    pIndicator = static_cast<TestControl*>(pGraphics->AttachControl(new TestControl(IRECT(20, 0, 30, 10))));
  };
  mDelegate.DestroyGraphics();
  // Making the editor runs the layout; afterwards each control bound to a parameter holds that
  // parameter's current normalised value.
  mGraphics = mDelegate.CreateGraphics();
  ASSERT_NE(pBound, nullptr);
  EXPECT_DOUBLE_EQ(pBound->GetValue(), 0.75);
  EXPECT_DOUBLE_EQ(pIndicator->GetValue(), 0.0); // unbound controls keep their own start value
  EXPECT_TRUE(mDelegate.mSent.empty());          // showing a value tells the host nothing
}
