// Sample-rate set-up.

#include <gtest/gtest.h>

#include <limits>

#include "InProcessHost.h"

TEST(SampleRateSetUp, BandsAndThresholds)
{
  struct Case
  {
    double rate;
    int length, spacing, hold;
  };
  // This rate must stay below 88200 after conversion to float, so that it falls in the lowest
  // band. Its hold is computed the way SetUp does it, as float times 2.
  const double justBelow88200 = 88199.99;
  ASSERT_LT(static_cast<float>(justBelow88200), 88200.f);
  // Zero and NaN both fall into the lowest band, with a hold of 0.
  const Case cases[] = {
    {44100, 2440, 44, 88200},
    {48000, 2440, 44, 96000},
    {88200, 4880, 88, 176400},
    {96000, 4880, 88, 192000},
    {176400, 9760, 176, 352800},
    {192000, 9760, 176, 384000},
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
    // The rings may be longer than the look-ahead, so only a lower bound is checked.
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
      // A single impulse at frame 0 on every channel, with silence after it.
      for (int c = 0; c < kNumChannels; ++c) in[c][0] = 0.25;
      const Signal out = host.Run(in, 1024);
      // The first non-zero output frame must be exactly the reported latency, on both the limited
      // and the bypass path.
      EXPECT_EQ(FirstNonZero(out), host->GetLatency());
      // The impulse itself arrives at that frame on every channel.
      for (int c = 0; c < kNumChannels; ++c) EXPECT_GT(out[c][static_cast<size_t>(host->GetLatency())], 0.0);
    }
  }
}
