// The two reset buttons: what a reset changes (parameters, members,
// controls) and leaves alone, what the host is told, and when it happens
// (at the first redraw more than 100 ms after the last press).

#include <cmath>

#include "EditorFixture.h"

namespace
{
constexpr float kDriveResetX = 45.f, kCeilingResetX = 497.f, kResetY = 327.f;

float Lin(float dB) { return std::pow(10.f, dB / 20.f); }

class TrimReset : public EditorFixture
{
protected:
  // Presses a reset button at mNowMs and lets 101 ms of redraw ticks pass.
  void PressAndWait(float x)
  {
    Click(x, kResetY);
    Frame(mNowMs + 50);
    Frame(mNowMs + 51);
  }

  std::vector<double> AllValues()
  {
    std::vector<double> v;
    for (int i = 0; i < kNumParams; ++i) v.push_back(Value(i));
    return v;
  }
};
} // namespace

TEST_F(TrimReset, DriveTrimsReturnToZeroAndOnlyThey)
{
  Open();
  const double drives[kNumChannels] = {3.5, -5.0, 0.0, 1.2, -0.1, 5.0, 0.0, 0.0, -2.0, 4.4, 0.0, -3.3};
  for (int k = 0; k < kNumChannels; ++k) HostSets(kDrive1 + k, drives[k]);
  HostSets(kGain, 6.0);
  HostSets(kCTrim2, -4.0);
  HostSets(kSolo5, 1.0);
  HostSets(kByp7, 1.0);
  HostSets(kCeiling, -7.0);
  HostSets(kRelease, 30.0);
  HostSets(kOutTrim, 2.0);
  std::vector<double> expected = AllValues();
  for (int k = 0; k < kNumChannels; ++k) expected[static_cast<size_t>(kDrive1 + k)] = 0.0;
  ClearHostLog();

  PressAndWait(kDriveResetX);

  EXPECT_EQ(AllValues(), expected);
  const float gainLin = Lin(6.f);
  for (int k = 0; k < kNumChannels; ++k)
  {
    EXPECT_EQ(Plug().mDriveDB[k].load(), 0.f);
    EXPECT_EQ(Plug().mDriveLin[k].load(), gainLin) << k; // the global drive stays in
    EXPECT_EQ(Slider(kDrive1 + k)->GetValue(), 0.5);
    EXPECT_EQ(Slider(kDrive1 + k)->GetHandleBounds().L, 72.f);
  }
  EXPECT_EQ(Slider(kCTrim2)->GetValue(), 0.6);
  EXPECT_EQ(Plug().mCTrimDB[1].load(), -4.f);
  EXPECT_FALSE(Plug().mAudible[0].load());
  EXPECT_TRUE(Plug().mChanBypass[6].load());

  // Each trim the reset changed, as one edit from the editor, in order; the
  // ones already at 0 dB are not mentioned.
  std::vector<std::string> log;
  for (int k = 0; k < kNumChannels; ++k)
  {
    if (drives[k] == 0.0) continue;
    const std::string id = std::to_string(kDrive1 + k);
    log.insert(log.end(), {"B" + id, "P" + id + "=0.500", "E" + id});
  }
  EXPECT_EQ(HostLog(), log);
  // The host's view (the controller) reads the reset value at once.
  vst3::String128 text{};
  ASSERT_EQ(Plug().getParamStringByValue(kDrive1, Plug().getParamNormalized(kDrive1), text), vst3::kResultOk);
  EXPECT_EQ(text[0], u'0');
  EXPECT_EQ(text[2], u'0');
  EXPECT_DOUBLE_EQ(Plug().getParamNormalized(kDrive2), 0.5);
}

TEST_F(TrimReset, CeilingTrimsReturnToZeroAndFollowTheCeiling)
{
  Open();
  for (int k = 0; k < kNumChannels; ++k) HostSets(kCTrim1 + k, -10.0);
  HostSets(kCeiling, -4.0);
  HostSets(kDrive6, 2.0);
  ClearHostLog();

  PressAndWait(kCeilingResetX);

  const float ceilingLin = Lin(-4.f);
  for (int k = 0; k < kNumChannels; ++k)
  {
    EXPECT_EQ(Value(kCTrim1 + k), 0.0);
    EXPECT_EQ(Plug().mCTrimDB[k].load(), 0.f);
    EXPECT_EQ(Plug().mCTrimLin[k].load(), 1.f);
    EXPECT_EQ(Plug().mChanCeiling[k].load(), ceilingLin);
    EXPECT_EQ(Slider(kCTrim1 + k)->GetValue(), 1.0);
    EXPECT_EQ(Slider(kCTrim1 + k)->GetHandleBounds().L, 580.f);
  }
  EXPECT_EQ(Value(kDrive6), 2.0);
  EXPECT_EQ(HostLog().size(), 36u);
  EXPECT_DOUBLE_EQ(Plug().getParamNormalized(kCTrim12), 1.0);
}

TEST_F(TrimReset, TrimsAlreadyAtZeroChangeNothingAndTellTheHostNothing)
{
  Open();
  std::vector<float> driveLin, chanCeiling;
  for (int k = 0; k < kNumChannels; ++k)
  {
    driveLin.push_back(Plug().mDriveLin[k].load());
    chanCeiling.push_back(Plug().mChanCeiling[k].load());
  }
  const std::vector<double> before = AllValues();
  ClearHostLog();
  PressAndWait(kDriveResetX);
  PressAndWait(kCeilingResetX);
  EXPECT_EQ(AllValues(), before);
  for (int k = 0; k < kNumChannels; ++k)
  {
    EXPECT_EQ(Plug().mDriveLin[k].load(), driveLin[static_cast<size_t>(k)]);
    EXPECT_EQ(Plug().mChanCeiling[k].load(), chanCeiling[static_cast<size_t>(k)]);
  }
  EXPECT_TRUE(HostLog().empty());
}

TEST_F(TrimReset, ResetComesJustOver100MsAfterTheLastPressWithoutWaitingForTheRelease)
{
  IGraphics& g = Open();
  HostSets(kDrive3, 2.0);
  mNowMs = 5000;
  Down(kDriveResetX, kResetY); // held
  EXPECT_EQ(g.GetControl(37)->GetValue(), 1.0);
  Frame(5100); // progress exactly 1: not yet
  EXPECT_EQ(Value(kDrive3), 2.0);
  Frame(5100.5);
  EXPECT_EQ(Value(kDrive3), 0.0);
  EXPECT_EQ(g.GetControl(37)->GetValue(), 0.0);
  Up();

  // Two presses 50 ms apart: one reset, just over 100 ms after the second.
  HostSets(kDrive3, 2.0);
  Click(kDriveResetX, kResetY);
  Frame(5150);
  Click(kDriveResetX, kResetY);
  Frame(5210); // 110 ms after the first press
  EXPECT_EQ(Value(kDrive3), 2.0);
  Frame(5250.5);
  EXPECT_EQ(Value(kDrive3), 0.0);
  HostSets(kDrive3, 2.0);
  Frame(5400);
  EXPECT_EQ(Value(kDrive3), 2.0); // no second reset
}

TEST_F(TrimReset, ClosingWithin100MsDropsThePress)
{
  Open();
  HostSets(kCTrim3, -3.0);
  mNowMs = 8000;
  Click(kCeilingResetX, kResetY);
  Frame(8060);
  Close();
  mNowMs = 8200;
  Open();
  Frame(8300);
  Frame(8500);
  EXPECT_EQ(Value(kCTrim3), -3.0);
  EXPECT_EQ(Plug().mCTrimDB[2].load(), -3.f);
}
