// Sample-rate set-up.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "InProcessHost.h"

namespace
{
// First frame at which any channel's output is not zero, or -1.
int FirstNonZero(const Signal& out)
{
  const int n = static_cast<int>(out[0].size());
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < kNumChannels; ++c)
      if (out[c][static_cast<size_t>(i)] != 0.0) return i;
  return -1;
}
} // namespace

TEST(SampleRateSetUp, BandsAndThresholds)
{
  struct Case
  {
    double rate;
    int length, spacing, hold;
  };
  const double justBelow88200 = 88199.99;
  ASSERT_LT(static_cast<float>(justBelow88200), 88200.f);
  const Case cases[] = {
    {44100, 2440, 44, 88200},   {48000, 2440, 44, 96000},       {88200, 4880, 88, 176400},
    {96000, 4880, 88, 192000},  {176400, 9760, 176, 352800},    {192000, 9760, 176, 384000},
    {justBelow88200, 2440, 44, static_cast<int>(static_cast<float>(justBelow88200) * 2.f)},
    {0, 2440, 44, 0},
    {std::numeric_limits<double>::quiet_NaN(), 2440, 44, 0},
  };
  for (const Case& tc : cases)
  {
    SCOPED_TRACE(tc.rate);
    InProcessHost host(tc.rate, 512);
    Halvorine& p = host.Plug();
    EXPECT_EQ(p.mLookAheadLen, tc.length);
    EXPECT_EQ(p.mLatencySamples, tc.length);
    EXPECT_EQ(p.GetLatency(), tc.length);
    EXPECT_EQ(p.mMinUpdateSamples, tc.spacing);
    EXPECT_EQ(p.mHoldSamples, tc.hold);
    EXPECT_EQ(p.mDelayComp->mDelaySamples, tc.length);
    for (const auto& ring : p.mLookAheadBuf) EXPECT_GE(static_cast<int>(ring.size()), tc.length);
  }
}

// The latency is what an impulse takes to come out, on the limited path and
// on the dry path alike.
TEST(SampleRateSetUp, ImpulseComesOutAfterTheReportedLatency)
{
  for (double rate : {44100.0, 96000.0, 192000.0})
  {
    for (bool bypass : {false, true})
    {
      SCOPED_TRACE(testing::Message() << rate << (bypass ? " bypass" : " limited"));
      InProcessHost host(rate, 1024);
      host.SetParam(kBypass, bypass ? 1.0 : 0.0);
      Signal in = MakeSignal(12000);
      for (int c = 0; c < kNumChannels; ++c) in[c][0] = 0.25;
      const Signal out = host.Run(in, 1024);
      EXPECT_EQ(FirstNonZero(out), host->GetLatency());
      for (int c = 0; c < kNumChannels; ++c) EXPECT_GT(out[c][static_cast<size_t>(host->GetLatency())], 0.0);
    }
  }
}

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

TEST(SampleRateSetUp, BringsTheLimiterBackToRest)
{
  InProcessHost host(48000.0, 512);
  Signal in = MakeSignal(20000, 0.0);
  for (int c = 0; c < kNumChannels; ++c)
    for (int i = 0; i < 20000; ++i) in[c][static_cast<size_t>(i)] = 3.0 * std::sin(0.05 * i + c);
  host.Run(in, 512);
  Halvorine& p = host.Plug();
  ASSERT_LT(p.mHeldGainMeter[0].load(), 1.f);
  const float held = p.mHeldGainMeter[0].load();

  host.Activate(false); // does nothing at all
  EXPECT_LT(p.mLimitGain[0], 1.f);
  EXPECT_LT(p.mGainMeter[0].load(), 1.f);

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
