// Per-channel behaviour: bypass and isolate switches, unconnected outputs,
// and non-finite host audio.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "TestSignals.h"

namespace
{
double Dry(const Signal& in, int c, int i, int latency)
{
  return i < latency ? 0.0 : static_cast<double>(static_cast<float>(in[c][static_cast<size_t>(i - latency)]));
}

bool AllFinite(const Signal& s)
{
  for (const auto& ch : s)
    for (double v : ch)
      if (!std::isfinite(v)) return false;
  return true;
}
} // namespace

TEST(LimiterChannels, GlobalBypassPassesTheDelayedInput)
{
  InProcessHost host(48000.0, 4096);
  host.SetParam(kGain, 15.0);
  host.SetParam(kCeiling, -20.0);
  host.SetParam(kOutTrim, -9.0);
  host.SetParam(kSolo4, 1.0);
  host.SetParam(kDrive2, 5.0);
  host.SetParam(kBypass, 1.0);
  const Signal in = MusicLike(9000, 48000.0, 21u);
  const Signal out = host.Run(in, 512);
  for (int c = 0; c < kNumChannels; ++c)
    for (int i = 0; i < 9000; ++i) ASSERT_EQ(out[c][static_cast<size_t>(i)], Dry(in, c, i, 2440)) << c << " " << i;
  // The limiter kept running behind the bypass.
  EXPECT_LT(host->mGainMeter[0].load(), 0.5f);
}

TEST(LimiterChannels, ChannelBypassAndIsolate)
{
  InProcessHost host(48000.0, 4096);
  host.SetParam(kOutTrim, -6.0);
  host.SetParam(kSolo5, 1.0);
  host.SetParam(kByp2, 1.0);
  const Signal in = MusicLike(9000, 48000.0, 22u);
  const Signal out = host.Run(in, 512);
  const float trim = DBToLinear(-6.f);
  const float ceiling = host->mChanCeiling[4].load();
  for (int i = 2440; i < 9000; ++i)
  {
    const size_t s = static_cast<size_t>(i);
    // Bypassed though not audible: the dry signal, without the output trim.
    ASSERT_EQ(out[1][s], Dry(in, 1, i, 2440)) << i;
    // The isolated channel: limited and trimmed.
    ASSERT_LE(std::fabs(out[4][s]), ceiling * trim * (1 + 1e-6)) << i;
    for (int c : {0, 2, 3, 5, 11}) ASSERT_EQ(out[c][s], 0.0) << c << " " << i;
  }
  // Silenced channels' limiters and meters keep running.
  EXPECT_LT(host->mGainMeter[0].load(), 0.9f);
  EXPECT_LT(host->mHeldGainMeter[11].load(), 0.9f);
}

TEST(LimiterChannels, UnconnectedOutputsAreNotUpdatedExceptChannelOne)
{
  InProcessHost host(48000.0, 4096);
  host.SetConnections(12, 0);
  const Signal in = MusicLike(100000, 48000.0, 23u);
  Signal out = MakeSignal(100000);
  for (int offset = 0; offset < 100000; offset += 4000)
  {
    host.Process(in, out, offset, 4000);
    for (int c = 1; c < kNumChannels; ++c)
    {
      ASSERT_EQ(host->mGainMeter[c].load(), 1.f);
      ASSERT_LE(host->mSamplesSinceUpdate[c], 2439);
      ASSERT_FALSE(host->mOutputConnected[c].load());
    }
  }
  EXPECT_LT(host->mGainMeter[0].load(), 0.9f);
  EXPECT_LT(host->mSamplesSinceUpdate[0], 2439);
  // Whatever the host left in its own buffers stays: nothing was written there.
  for (const auto& ch : out)
    for (double v : ch) ASSERT_EQ(v, 0.0);

  // A marker set while connected returns to 1 once the hold runs out.
  InProcessHost marked(48000.0, 4096);
  marked.Run(MusicLike(5000, 48000.0, 24u), 1000);
  ASSERT_LT(marked->mHeldGainMeter[6].load(), 1.f);
  marked.SetConnections(12, 6);
  marked.Run(MusicLike(100000, 48000.0, 25u), 1000);
  EXPECT_EQ(marked->mHeldGainMeter[6].load(), 1.f);
  EXPECT_LT(marked->mHeldGainMeter[5].load(), 1.f);
}

// A channel connected again after a long time without updates limits from
// its very first output sample, and its count never overflows.
TEST(LimiterChannels, ReconnectedChannelRespectsTheCeiling)
{
  for (bool veryLong : {false, true})
  {
    SCOPED_TRACE(veryLong ? "count near INT_MAX" : "50000 unconnected samples");
    InProcessHost host(48000.0, 4096);
    host.SetConnections(12, 4);
    const Signal in = MusicLike(70000, 48000.0, 26u, 4.0);
    Signal out = MakeSignal(70000);
    if (veryLong)
      for (int c = 4; c < kNumChannels; ++c) host->mSamplesSinceUpdate[c] = INT_MAX - 3;
    for (int offset = 0; offset < 50000; offset += 1000)
    {
      host.Process(in, out, offset, 1000);
      for (int c = 4; c < kNumChannels; ++c) ASSERT_LE(host->mSamplesSinceUpdate[c], 2439);
    }
    for (int c = 4; c < kNumChannels; ++c) ASSERT_EQ(host->mSamplesSinceUpdate[c], 2439);
    host.SetConnections(12, 12);
    for (int offset = 50000; offset < 70000; offset += 333)
      host.Process(in, out, offset, std::min(333, 70000 - offset));
    for (int c = 4; c < kNumChannels; ++c)
    {
      const double ceiling = host->mChanCeiling[c].load();
      for (int i = 50000; i < 70000; ++i)
        ASSERT_LE(std::fabs(out[c][static_cast<size_t>(i)]), ceiling * (1 + 1e-6)) << c << " " << i;
    }
  }
}

// NaN, infinities and doubles beyond single precision enter as 0: nothing
// non-finite reaches an output or the limiter, and the other channels are
// untouched.
TEST(LimiterChannels, NonFiniteInputIsTakenAsZero)
{
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(),
                        1e300,
                        -1e39,
                        3.4e38 * 1.5};
  for (bool bypass : {false, true})
  {
    SCOPED_TRACE(bypass ? "bypass" : "limited");
    const Signal clean = MusicLike(12000, 48000.0, 27u);
    Signal dirty = clean;
    for (int i = 1000; i < 1600; ++i) dirty[2][static_cast<size_t>(i)] = bad[i % 6];
    Signal zeroed = clean;
    for (int i = 1000; i < 1600; ++i) zeroed[2][static_cast<size_t>(i)] = 0.0;

    InProcessHost a(48000.0, 4096), b(48000.0, 4096), z(48000.0, 4096);
    for (InProcessHost* h : {&a, &b, &z}) h->SetParam(kBypass, bypass ? 1.0 : 0.0);
    const Signal outClean = a.Run(clean, 512);
    const Signal outDirty = b.Run(dirty, 512);
    const Signal outZeroed = z.Run(zeroed, 512);
    EXPECT_TRUE(AllFinite(outDirty));
    EXPECT_EQ(outDirty, outZeroed);
    for (int c = 0; c < kNumChannels; ++c)
    {
      if (c != 2)
      {
        EXPECT_EQ(outDirty[c], outClean[c]) << c;
      }
    }
    EXPECT_TRUE(std::isfinite(b->mPeak[2]) && std::isfinite(b->mLimitGain[2]));
    for (float v : b->mLookAheadBuf[2]) ASSERT_TRUE(std::isfinite(v));
  }
}

// A finite input that the drive pushes past single precision enters the
// limiter as 0 as well; the dry path keeps it.
TEST(LimiterChannels, DriveOverflowIsTakenAsZero)
{
  Signal in = MakeSignal(3000, 0.1);
  in[0][10] = 3.0e38;
  InProcessHost host(48000.0, 4096);
  host.SetParam(kGain, 20.0);
  const Signal out = host.Run(in, 1000);
  EXPECT_TRUE(AllFinite(out));
  // 0.1 driven by 20 dB is the loudest sample the limiter saw, and the
  // overflowing one left the ring as 0.
  EXPECT_LE(host->mPeak[0], 1.f);
  EXPECT_EQ(out[0][2440 + 10], 0.0);
  EXPECT_NE(out[0][2440 + 9], 0.0);

  // The same input with channel 1 bypassed: its dry path delivers the sample.
  InProcessHost bypassed(48000.0, 4096);
  bypassed.SetParam(kGain, 20.0);
  bypassed.SetParam(kByp1, 1.0);
  const Signal dry = bypassed.Run(in, 1000);
  EXPECT_EQ(dry[0][2440 + 10], Dry(in, 0, 2440 + 10, 2440));
  EXPECT_EQ(dry[0][2440 + 10], static_cast<double>(3.0e38f));
}
