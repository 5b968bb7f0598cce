// The optimised ProcessBlock against the plain reference, bit for bit: long
// random and music-like signals at every band, with parameter changes,
// connection changes (channels that rest, with silent inputs and unconnected
// outputs, for stretches shorter and longer than the look-ahead) and block
// sizes from 1 to 4096 between blocks.

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "LimiterTestAccess.h"
#include "ReferenceLimiter.h"
#include "TestSignals.h"

namespace
{
template <class T>
bool SameBits(const T* a, const T* b, size_t n)
{
  return std::memcmp(a, b, n * sizeof(T)) == 0;
}

void ExpectSameState(Halvorine& p, const ReferenceLimiter& r, bool rings)
{
  ASSERT_EQ(p.mLookAheadPos, r.mPos);
  float meter[kNumChannels], held[kNumChannels];
  int holdCount[kNumChannels];
  for (int c = 0; c < kNumChannels; ++c)
  {
    meter[c] = p.mGainMeter[c].load();
    held[c] = p.mHeldGainMeter[c].load();
    holdCount[c] = p.mHoldCount[c].load();
  }
  ASSERT_TRUE(SameBits(p.mLimitGain, r.mLimitGain, kNumChannels));
  ASSERT_TRUE(SameBits(p.mPrevLimitGain, r.mPrevLimitGain, kNumChannels));
  ASSERT_TRUE(SameBits(p.mPeak, r.mPeak, kNumChannels));
  ASSERT_TRUE(SameBits(p.mPrevSample, r.mPrevSample, kNumChannels));
  ASSERT_TRUE(SameBits(p.mSamplesSinceUpdate, r.mCount, kNumChannels));
  ASSERT_TRUE(SameBits(meter, r.mGainMeter, kNumChannels));
  ASSERT_TRUE(SameBits(held, r.mHeldGainMeter, kNumChannels));
  ASSERT_TRUE(SameBits(holdCount, r.mHoldCount, kNumChannels));
  if (!rings) return;
  LimiterTestAccess::WakeRestingChannels(p);
  ASSERT_EQ(p.mDelayComp->mIndex, r.mDry.mIndex);
  // The look-ahead rings are not compared: the plug-in keeps gains beside
  // its ring until the samples leave, so the outputs show them.
  for (int c = 0; c < kNumChannels; ++c)
    ASSERT_TRUE(SameBits(p.mDelayComp->mDelayBuffers[c].data(), r.mDry.mDelayBuffers[c].data(), r.mRing[c].size()))
      << c;
}

// seen: what kinds of update the run went through; rested: blocks in which
// the plug-in had a resting channel.
void RunAgainstReference(double rate, const Signal& in, uint32_t seed, ReferenceLimiter::Seen& seen, long& rested)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  InProcessHost host(rate, 4096);
  ReferenceLimiter ref;
  ref.SetUp(rate);
  const int n = static_cast<int>(in[0].size());
  Signal out = MakeSignal(n);
  Signal expected = MakeSignal(n);
  const std::vector<double> silence(4096, 0.0);
  int nIn = kNumChannels, nOut = kNumChannels;
  int blockIdx = 0;
  for (int offset = 0; offset < n; ++blockIdx)
  {
    // Between blocks: parameter changes and now and then new connections.
    if (uni(rng) < 0.3)
    {
      const int changes = 1 + static_cast<int>(uni(rng) * 4);
      for (int k = 0; k < changes; ++k)
      {
        const int idx = static_cast<int>(uni(rng) * kNumParams);
        // Keep the switches mostly off so that most output is limited.
        const bool isSwitch = idx == kBypass || idx >= kSolo1;
        host.SetParamNormalized(idx, isSwitch ? (uni(rng) < 0.15 ? 1.0 : 0.0) : uni(rng));
      }
    }
    if (uni(rng) < 0.05)
    {
      // Hosts connect as many inputs as outputs; the others are there too.
      const int choices[][2] = {{12, 12}, {12, 12}, {12, 12}, {1, 1},  {2, 2}, {6, 6},
                                {0, 0},   {9, 9},   {12, 5},  {12, 0}, {5, 12}};
      const int pick = static_cast<int>(uni(rng) * 11);
      nIn = choices[pick][0];
      nOut = choices[pick][1];
      host.SetConnections(nIn, nOut);
    }
    const int size = std::min(n - offset, uni(rng) < 0.5 ? 1 + static_cast<int>(uni(rng) * 16)
                                                         : 1 + static_cast<int>(uni(rng) * 4096));
    host.Process(in, out, offset, size);
    bool connected[kNumChannels];
    const double* inPtrs[kNumChannels];
    double* outPtrs[kNumChannels];
    for (int c = 0; c < kNumChannels; ++c)
    {
      connected[c] = c < nOut;
      inPtrs[c] = c < nIn ? in[c].data() + offset : silence.data();
      outPtrs[c] = expected[c].data() + offset;
    }
    ref.ProcessBlock(host.Plug(), inPtrs, outPtrs, size, connected);
    for (int c = 0; c < nOut; ++c)
      ASSERT_TRUE(SameBits(out[c].data() + offset, expected[c].data() + offset, static_cast<size_t>(size)))
        << "channel " << c << " block " << blockIdx << " at " << offset << " size " << size;
    for (int c = 0; c < kNumChannels; ++c)
      if (LimiterTestAccess::Resting(host.Plug(), c))
      {
        ++rested;
        break;
      }
    ExpectSameState(host.Plug(), ref, blockIdx % 16 == 0 || offset + size == n);
    seen = ref.mSeen;
    if (testing::Test::HasFatalFailure()) return;
    offset += size;
  }
}
} // namespace

TEST(LimiterReference, MusicLikeAtEveryBand)
{
  for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
  {
    SCOPED_TRACE(rate);
    ReferenceLimiter::Seen seen;
    long rested = 0;
    RunAgainstReference(rate, MusicLike(200000, rate, 100u + static_cast<uint32_t>(rate / 100), 3.0), 1u, seen, rested);
    if (HasFatalFailure()) return;
    EXPECT_GT(rested, 0);
    EXPECT_GT(seen.attacks, 0);
    EXPECT_GT(seen.releases, 0);
    EXPECT_GT(seen.reconnections, 0);
  }
}

// Random material also holds stretches without a sign change: forced updates.
TEST(LimiterReference, RandomAtEveryBand)
{
  for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
  {
    SCOPED_TRACE(rate);
    ReferenceLimiter::Seen seen;
    long rested = 0;
    RunAgainstReference(rate, RandomSignal(200000, 200u + static_cast<uint32_t>(rate / 100)), 2u, seen, rested);
    if (HasFatalFailure()) return;
    EXPECT_GT(rested, 0);
    EXPECT_GT(seen.attacks, 0);
    EXPECT_GT(seen.releases, 0);
    EXPECT_GT(seen.forced, 0);
    EXPECT_GT(seen.reconnections, 0);
  }
}
