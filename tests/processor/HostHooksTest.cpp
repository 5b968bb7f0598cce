// What a host's set-up calls reach through the format base: the latency
// report when the band changes, deactivation and activation. Runs against
// every format base.

#include <gtest/gtest.h>

#include <cmath>

#include "InProcessHost.h"
#include "Members.h"

TEST(SampleRateSetUp, LatencyIsReportedOnlyWhenTheBandChanges)
{
  // Every latency report clears the platform's host-bypass line, so audio
  // left in it shows whether a set-up reported again.
  InProcessHost host(48000.0, 4096);
  const Signal loud = MakeSignal(256, 0.5);
  Signal out = MakeSignal(2440);
  host.PassThrough(loud, out, 256);
  host.SetUp(48000.0, 4096);
  EXPECT_EQ(host->GetLatency(), 2440);
  host.PassThrough(MakeSignal(2440), out, 2440);
  EXPECT_EQ(FirstNonZero(out), 2440 - 256) << "a second report at the same band cleared the line";

  // 48 -> 96 -> 48 kHz: reported 4880, then 2440, and the limiter's delay
  // follows.
  host.SetUp(96000.0, 4096);
  EXPECT_EQ(host->GetLatency(), 4880);
  host.SetUp(48000.0, 4096);
  EXPECT_EQ(host->GetLatency(), 2440);
  Signal impulse = MakeSignal(6000);
  impulse[0][0] = 0.5;
  EXPECT_EQ(FirstNonZero(host.Run(impulse, 1000)), 2440);
}

// Deactivation does nothing at all; activation is the full set-up.
TEST(SampleRateSetUp, BringsTheLimiterBackToRest)
{
  const auto loudSine = [](int n, int from) {
    Signal s = MakeSignal(n);
    for (int c = 0; c < kNumChannels; ++c)
      for (int i = 0; i < n; ++i) s[c][static_cast<size_t>(i)] = 3.0 * std::sin(0.05 * (from + i) + c);
    return s;
  };
  InProcessHost host(48000.0, 512);
  InProcessHost twin(48000.0, 512); // never deactivated
  const Signal in = loudSine(20000, 0);
  host.Run(in, 512);
  twin.Run(in, 512);
  Halvorine& p = host.Plug();
  ASSERT_LT(p.mLimitGain[0], 1.f);
  ASSERT_LT(p.mHeldGainMeter[0].load(), 1.f);

  const ProcessingState before = ProcessingStateOf(p);
  host.Activate(false);
  EXPECT_TRUE(ProcessingStateOf(p) == before) << "deactivation changed a member";
  // ...and the instance goes on sample for sample like its twin.
  const Signal next = loudSine(3000, 20000);
  EXPECT_EQ(host.Run(next, 512), twin.Run(next, 512));
  const float held = p.mHeldGainMeter[0].load();
  ASSERT_LT(held, 1.f);

  host.Activate(true); // the full set-up
  for (int c = 0; c < kNumChannels; ++c)
  {
    EXPECT_EQ(p.mPeak[c], kPeakFloor);
    EXPECT_EQ(p.mLimitGain[c], 1.f);
    EXPECT_EQ(p.mPrevLimitGain[c], 1.f);
    EXPECT_EQ(p.mPrevSample[c], 0.f);
    EXPECT_EQ(p.mSamplesSinceUpdate[c], 0);
    EXPECT_EQ(p.mGainMeter[c].load(), 1.f);
    EXPECT_EQ(p.mHoldCount[c].load(), 0);
    for (float v : p.mLookAheadBuf[c]) ASSERT_EQ(v, 0.f);
  }
  EXPECT_EQ(p.mLookAheadPos, 0);
  // The held markers keep their value until the end of the next block.
  EXPECT_EQ(p.mHeldGainMeter[0].load(), held);
  Signal quiet = MakeSignal(64);
  Signal out = MakeSignal(64);
  host.Process(quiet, out, 0, 64);
  EXPECT_EQ(p.mHeldGainMeter[0].load(), 1.f);
  // Restarted from cleared buffers: silence out.
  EXPECT_EQ(FirstNonZero(out), -1);
}
