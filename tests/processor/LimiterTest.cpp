// The limiter: ceiling, update rules, release shape, timing and block handling.

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>

#include "Members.h"
#include "TestSignals.h"

namespace
{
// Largest |output| over channel ceiling (output trim 0 dB), from frame `from` on.
double WorstOverCeiling(const Halvorine& p, const Signal& out, int from = 0)
{
  double worst = 0.0;
  for (int c = 0; c < kNumChannels; ++c)
  {
    const double ceiling = p.mChanCeiling[c].load();
    for (size_t i = static_cast<size_t>(from); i < out[c].size(); ++i)
      worst = std::max(worst, std::fabs(out[c][i]) / ceiling);
  }
  return worst;
}

// One channel's signal: +level before frame k, -level from k on.
Signal StepSignal(int nFrames, int k, double level)
{
  Signal s = MakeSignal(nFrames);
  for (auto& ch : s)
    for (int i = 0; i < nFrames; ++i) ch[static_cast<size_t>(i)] = i < k ? level : -level;
  return s;
}
} // namespace

TEST(Limiter, CeilingHoldsAtEveryBandForLoudMaterial)
{
  struct Setting
  {
    const char* name;
    std::vector<std::pair<int, double>> params;
  };
  const Setting settings[] = {
    {"defaults", {}},
    {"low ceiling, trims", {{kCeiling, -12.0}, {kCTrim2, -10.0}, {kCTrim7, -3.3}, {kDrive4, 5.0}, {kDrive9, -5.0}}},
    {"hot drive, B curve", {{kGain, 20.0}, {kCeiling, -0.1}, {kABRelease, 1.0}, {kRelease, 1.0}}},
    {"slow release", {{kGain, 8.0}, {kRelease, 100.0}, {kCTrim12, -10.0}}},
  };
  for (double rate : {44100.0, 96000.0, 192000.0})
  {
    for (int kind = 0; kind < 2; ++kind)
    {
      const int n = 60000;
      const Signal in = kind ? RandomSignal(n, 11u + static_cast<uint32_t>(rate)) : MusicLike(n, rate, 3u);
      for (const Setting& setting : settings)
      {
        SCOPED_TRACE(testing::Message() << rate << " " << setting.name << (kind ? " random" : " music"));
        InProcessHost host(rate, 4096);
        for (const auto& [idx, v] : setting.params) host.SetParam(idx, v);
        const Signal out = host.Run(in, 997);
        EXPECT_LE(WorstOverCeiling(host.Plug(), out), 1.0 + 1e-6);
        // The material is loud: the limiter really works.
        float lowest = 1.f;
        for (int c = 0; c < kNumChannels; ++c) lowest = std::min(lowest, host->mLimitGain[c]);
        EXPECT_LT(lowest, 0.9f);
      }
    }
  }
}

// A sign change counts only from the (spacing + 1)-th sample after an update.
TEST(Limiter, SignChangeNeedsTheMinimumSpacing)
{
  struct Case
  {
    double rate;
    int spacing;
  };
  for (const Case& tc : {Case{48000, 44}, Case{96000, 88}, Case{192000, 176}})
  {
    for (int at : {tc.spacing - 1, tc.spacing})
    {
      SCOPED_TRACE(testing::Message() << tc.rate << " sign change at " << at);
      InProcessHost host(tc.rate, 4096);
      const Signal in = StepSignal(tc.spacing + 1, at, 0.5);
      Signal out = MakeSignal(tc.spacing + 1);
      host.Process(in, out, 0, tc.spacing + 1);
      // Updated at the last frame, or the early change was lost.
      EXPECT_EQ(host->mSamplesSinceUpdate[0], at == tc.spacing ? 0 : tc.spacing + 1);
    }
  }
}

TEST(Limiter, ExactZeroIsNoSignChange)
{
  InProcessHost host(48000.0, 4096);
  Signal in = MakeSignal(100);
  for (auto& ch : in)
    for (int i = 0; i < 100; ++i) ch[static_cast<size_t>(i)] = i < 50 ? 0.5 : i == 50 ? 0.0 : -0.5;
  Signal out = MakeSignal(100);
  host.Process(in, out, 0, 100);
  EXPECT_EQ(host->mSamplesSinceUpdate[0], 100);
}

// Silence, DC and a very low frequency hold no usable sign change: the forced
// update at len - 1 samples serves them, and loud DC still meets the ceiling.
TEST(Limiter, ForcedUpdateServesSilenceAndDC)
{
  struct Case
  {
    const char* name;
    double level;
    double hz;
  };
  for (const Case& tc : {Case{"silence", 0.0, 0.0}, Case{"DC", 3.0, 0.0}, Case{"0.5 Hz", 3.0, 0.5}})
  {
    SCOPED_TRACE(tc.name);
    InProcessHost host(48000.0, 4096);
    const int n = 5 * 2439 + 100;
    Signal in = MakeSignal(n);
    for (auto& ch : in)
      for (int i = 0; i < n; ++i)
        ch[static_cast<size_t>(i)] = tc.level * std::cos(6.283185307179586 * tc.hz * i / 48000.0);
    const Signal out = host.Run(in, 512);
    EXPECT_EQ(host->mSamplesSinceUpdate[0], n % 2439);
    EXPECT_LE(WorstOverCeiling(host.Plug(), out), 1.0 + 1e-6);
    if (tc.level == 0.0)
    {
      EXPECT_EQ(host->mLimitGain[0], 1.f);
    }
    else
    {
      EXPECT_LT(host->mLimitGain[0], 0.3f);
    }
  }
}

// A release over four samples from 0.5 to 0.7 gives 0.55, 0.60, 0.65, 0.70,
// newest first. (Spacing, ceiling and weights are set directly for the fixture.)
TEST(Limiter, ReleaseRampsFromThePreviousGain)
{
  InProcessHost host(48000.0, 4096);
  Halvorine& p = host.Plug();
  p.mMinUpdateSamples = 3;
  p.mReleaseCoef.store(1.f);
  p.mReleaseRetain.store(0.f);
  p.mChanCeiling[0].store(0.5f);
  // Frames 0-2 at +1, frame 3 at -1: attack to 0.5 at frame 3.
  Signal in = MakeSignal(2440 + 8);
  for (int i = 0; i < 2440 + 8; ++i) in[0][static_cast<size_t>(i)] = (i < 3) ? 1.0 : (i < 7 ? -1.0 : 1.0);
  Signal out = MakeSignal(2440 + 8);
  host.Process(in, out, 0, 4);
  ASSERT_EQ(p.mLimitGain[0], 0.5f);
  // Frames 3-6 at -1, frame 7 at +1: release to 0.7 over frames 3-6.
  p.mChanCeiling[0].store(0.7f);
  host.Process(in, out, 4, 2440 + 4);
  ASSERT_EQ(p.mLimitGain[0], 0.7f);
  const double* y = out[0].data() + 2440;
  EXPECT_FLOAT_EQ(static_cast<float>(y[3]), -0.70f);
  EXPECT_FLOAT_EQ(static_cast<float>(y[4]), -0.65f);
  EXPECT_FLOAT_EQ(static_cast<float>(y[5]), -0.60f);
  EXPECT_FLOAT_EQ(static_cast<float>(y[6]), -0.55f);
  EXPECT_FLOAT_EQ(static_cast<float>(y[2]), 0.5f);
}

// One attack and two releases on each release curve, with the curve's cap on
// the target and the cap at 1.0 on the gain, as numbers worked out by hand
// from the update rule (ceiling -2 dB: 0.79432821; release 1 ms: coefficient
// 1/35 on curve A, whose target is at most 1.1, and 1/60 on curve B, at most
// 1000.1). Segments at 48 kHz: frames 0-99 at +2, 100-199 at -0.1, 200-299
// at +1e-4, each update at the sign change that closes the segment.
TEST(Limiter, AttackAndReleaseStepsOnBothCurves)
{
  struct Step
  {
    int frames;     // processed up to here; the update is at the last of them
    float peak;     // the closed segment's peak, as the limiter holds it
    float expected; // mLimitGain after the update
  };
  struct Curve
  {
    const char* name;
    double abRelease;
    Step steps[3];
  };
  const Curve curves[] = {
    // Attack: 0.79432821 / 2 = 0.39716411 (below the cap, and below the gain 1).
    // Release toward the cap 1.1 (the ceiling over 0.1 is 7.94):
    //   1.1 / 35 + 0.39716411 * 34 / 35 = 0.031428572 + 0.38581657 = 0.41724515;
    // again toward 1.1 (the ceiling over 1e-4 is 7943):
    //   0.031428572 + 0.41724515 * 34 / 35 = 0.031428572 + 0.40532386 = 0.43675244.
    {"A", 0.0, {{101, 2.f, 0.39716411f}, {201, 0.1f, 0.41724515f}, {301, 1e-4f, 0.43675244f}}},
    // Attack as on curve A. Release toward 7.9432821 (below the cap 1000.1):
    //   7.9432821 / 60 + 0.39716411 * 59 / 60 = 0.13238804 + 0.39054471 = 0.52293277;
    // toward the cap 1000.1: 16.668333 + 0.51421726 = 17.18255, held to 1.0.
    {"B", 1.0, {{101, 2.f, 0.39716411f}, {201, 0.1f, 0.52293277f}, {301, 1e-4f, 1.f}}},
  };
  const int n = 301 + 2440;
  Signal in = MakeSignal(n);
  for (auto& ch : in)
    for (int i = 0; i < n; ++i) ch[static_cast<size_t>(i)] = i < 100 ? 2.0 : i < 200 ? -0.1 : i < 300 ? 1e-4 : -1e-4;
  for (const Curve& curve : curves)
  {
    SCOPED_TRACE(curve.name);
    InProcessHost host(48000.0, 4096);
    host.SetParam(kRelease, 1.0);
    host.SetParam(kABRelease, curve.abRelease);
    Halvorine& p = host.Plug();
    Signal out = MakeSignal(n);
    int done = 0;
    for (const Step& step : curve.steps)
    {
      host.Process(in, out, done, step.frames - 1 - done);
      ASSERT_EQ(p.mPeak[0], step.peak) << "before the update at frame " << step.frames - 1;
      host.Process(in, out, step.frames - 1, 1);
      done = step.frames;
      for (int c = 0; c < kNumChannels; ++c)
      {
        ASSERT_EQ(p.mSamplesSinceUpdate[c], 0) << "no update at frame " << step.frames - 1;
        EXPECT_EQ(p.mLimitGain[c], step.expected) << c;
        EXPECT_EQ(p.mGainMeter[c].load(), step.expected) << c;
      }
    }
    // The attacked segment leaves the ring at exactly the ceiling: 2 * 0.39716411.
    host.Process(in, out, done, n - done);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(out[0][static_cast<size_t>(2440 + i)], 0.79432821f) << i;
  }
}

TEST(Limiter, FirstLatencyOutputsAreZero)
{
  for (double rate : {48000.0, 96000.0, 192000.0})
  {
    InProcessHost host(rate, 4096);
    const Signal in = MusicLike(12000, rate, 5u);
    const Signal out = host.Run(in, 1024);
    const int len = host->mLookAheadLen;
    for (int c = 0; c < kNumChannels; ++c)
    {
      for (int i = 0; i < len; ++i) ASSERT_EQ(out[c][static_cast<size_t>(i)], 0.0) << rate << " " << c << " " << i;
      EXPECT_NE(out[c][static_cast<size_t>(len + 100)], 0.0);
    }
  }
}

TEST(Limiter, OutputDoesNotDependOnBlockSizeOrInPlaceBuffers)
{
  const int n = 30000;
  const Signal in = MusicLike(n, 48000.0, 8u);
  InProcessHost reference(48000.0, 4096);
  const Signal expected = reference.Run(in, 4096);
  for (int block : {1, 3, 64, 255, 256, 257, 1000, 4095})
  {
    InProcessHost host(48000.0, 4096);
    ASSERT_EQ(host.Run(in, block), expected) << "block size " << block;
  }
  InProcessHost inPlace(48000.0, 4096);
  Signal io = in;
  for (int offset = 0; offset < n; offset += 700) inPlace.ProcessInPlace(io, offset, std::min(700, n - offset));
  EXPECT_EQ(io, expected);
}

// A single-precision host gets the same samples, rounded to its precision.
TEST(Limiter, SinglePrecisionHostGetsTheSameSamples)
{
  const int n = 8000;
  const Signal in = MusicLike(n, 48000.0, 9u);
  InProcessHost reference(48000.0, 512);
  const Signal expected = reference.Run(in, 512);
  std::vector<std::vector<float>> inF(kNumChannels, std::vector<float>(n)), outF = inF;
  for (int c = 0; c < kNumChannels; ++c)
    for (int i = 0; i < n; ++i) inF[c][static_cast<size_t>(i)] = static_cast<float>(in[c][static_cast<size_t>(i)]);
  InProcessHost host(48000.0, 512);
  for (int offset = 0; offset < n; offset += 512) host.ProcessFloat(inF, outF, offset, std::min(512, n - offset));
  for (int c = 0; c < kNumChannels; ++c)
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(outF[c][static_cast<size_t>(i)], static_cast<float>(expected[c][static_cast<size_t>(i)]))
        << c << " " << i;
}

// Gains are matched to samples by a frame counter that wraps after 2^32
// frames (a day at 48 kHz); the wrap changes no output.
TEST(Limiter, FrameCounterWrapChangesNothing)
{
  const Signal in = RandomSignal(20000, 12u);
  InProcessHost plain(48000.0, 4096);
  InProcessHost wrapping(48000.0, 4096);
  LimiterTestAccess::SetFrameIndex(wrapping.Plug(), 0xFFFFFFFFu - 7000u);
  EXPECT_EQ(wrapping.Run(in, 777), plain.Run(in, 777));
}

TEST(Limiter, EmptyBlockRunsOnlyTheBlockEnd)
{
  InProcessHost host(48000.0, 4096);
  Halvorine& p = host.Plug();
  p.mHoldCount[0].store(10);
  p.mHeldGainMeter[0].store(0.5f);
  p.mHoldCount[1].store(0);
  p.mHeldGainMeter[1].store(0.5f);
  const int pos = p.mLookAheadPos;
  Signal none = MakeSignal(1);
  host.Process(none, none, 0, 0);
  EXPECT_EQ(p.mHoldCount[0].load(), 10);
  EXPECT_EQ(p.mHeldGainMeter[0].load(), 0.5f);
  EXPECT_EQ(p.mHeldGainMeter[1].load(), 1.f);
  EXPECT_TRUE(p.mMetersReady.load());
  EXPECT_EQ(p.mLookAheadPos, pos);
}

// The marker takes a strictly lower gain and holds it for two seconds,
// counted in whole blocks including the one in which it was set.
TEST(Limiter, HeldMarkerTiming)
{
  InProcessHost host(48000.0, 4096);
  Halvorine& p = host.Plug();
  const int block = 1000;
  Signal burst = MakeSignal(block);
  for (auto& ch : burst)
    for (int i = 0; i < 300; ++i) ch[static_cast<size_t>(i)] = 4.0 * std::sin(0.3 * i);
  Signal out = MakeSignal(block);
  host.Process(burst, out, 0, block);
  const float held = p.mHeldGainMeter[0].load();
  ASSERT_LT(held, 0.5f);
  EXPECT_EQ(p.mHoldCount[0].load(), 96000 - block);
  const Signal quiet = MakeSignal(block, 0.01);
  for (int b = 1; b < 95; ++b)
  {
    host.Process(quiet, out, 0, block);
    ASSERT_EQ(p.mHeldGainMeter[0].load(), held) << b;
    ASSERT_EQ(p.mHoldCount[0].load(), 96000 - (b + 1) * block);
  }
  host.Process(quiet, out, 0, block);
  EXPECT_EQ(p.mHoldCount[0].load(), 0);
  EXPECT_EQ(p.mHeldGainMeter[0].load(), 1.f);
  EXPECT_GT(p.mGainMeter[0].load(), held); // releasing, never lower: nothing held
}

// Flush-to-zero and denormals-are-zero are on inside the block and left as
// the host had them afterwards.
TEST(Limiter, RestoresTheHostsDenormalModes)
{
  const unsigned int modes = 0x8040;
  const unsigned int saved = _mm_getcsr();
  for (unsigned int start : {0u, modes})
  {
    InProcessHost host(48000.0, 4096);
    host.SetParam(kBypass, 1.0);
    Signal in = MakeSignal(2441, 1e-39); // a denormal in single precision
    Signal out = MakeSignal(2441);
    _mm_setcsr((saved & ~modes) | start);
    host.Process(in, out, 0, 2441);
    const unsigned int after = _mm_getcsr() & modes;
    _mm_setcsr(saved);
    EXPECT_EQ(after, start);
    EXPECT_EQ(out[0][2440], 0.0); // flushed on the way in
  }
}

TEST(Limiter, BlockBeforeAnySetUpIsSilent)
{
  InProcessHost host(InProcessHost::Unprepared{});
  const Signal in = MakeSignal(256, 0.7);
  Signal out = MakeSignal(256, 1.0);
  host.Process(in, out, 0, 256);
  for (const auto& ch : out)
    for (double v : ch) ASSERT_EQ(v, 0.0);
  EXPECT_TRUE(host->mMetersReady.load());
}
