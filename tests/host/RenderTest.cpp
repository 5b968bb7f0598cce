#include "Render.h"

#include "FakePlugin.h"
#include "Measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
AudioData Ramp(int channels, long frames)
{
  AudioData a;
  a.sampleRate = 48000;
  a.Resize(channels, frames);
  for (int c = 0; c < channels; ++c)
    for (long i = 0; i < frames; ++i) a.channels[c][i] = static_cast<float>(i + 1) + 1000.0f * c;
  return a;
}
} // namespace

// Output frame t of the plug-in holds gain x input frame t - latency; with
// compensation the output lines up with the input and the tail is flushed.
TEST(Render, BlocksLatencyAndCompensation)
{
  struct Case
  {
    long frames;
    int block;
    int latency;
    bool compensate;
    bool doublePrecision;
  };
  const Case cases[] = {
    {1000, 512, 0, false, false}, {1000, 512, 37, false, false},  {1000, 512, 37, true, false},
    {1000, 1, 5, true, true},     {1000, 1000, 999, true, false}, {10, 512, 40, true, false},
    {10, 512, 40, false, true},   {0, 64, 8, true, false},        {513, 512, 512, true, true},
  };
  for (const Case& k : cases)
  {
    SCOPED_TRACE(testing::Message() << k.frames << " frames, block " << k.block << ", latency " << k.latency
                                    << (k.compensate ? ", compensated" : "") << (k.doublePrecision ? ", double" : ""));
    FakePlugin p;
    p.mLatency = k.latency;
    const AudioData in = Ramp(3, k.frames);
    ASSERT_TRUE(p.Prepare(48000, k.block, 3, k.doublePrecision));
    AudioData out;
    RenderThrough(p, in, out, {k.block, k.latency, k.compensate, k.doublePrecision});

    ASSERT_EQ(out.NumChannels(), 3);
    ASSERT_EQ(out.NumFrames(), k.frames);
    EXPECT_EQ(out.sampleRate, 48000);
    const long shift = k.compensate ? 0 : k.latency;
    for (int c = 0; c < 3; ++c)
      for (long t = 0; t < k.frames; ++t)
      {
        const float expected = t >= shift ? 0.5f * in.channels[c][t - shift] : 0.0f;
        ASSERT_EQ(out.channels[c][t], expected) << "channel " << c << " frame " << t;
      }
    long processed = 0;
    for (int n : p.mBlockSizes)
    {
      EXPECT_GE(n, 1);
      EXPECT_LE(n, k.block);
      processed += n;
    }
    EXPECT_EQ(processed, k.frames + (k.compensate ? k.latency : 0));
  }
}

TEST(Measure, PeaksIgnoreNonFiniteSamples)
{
  const float x[] = {0.25f, -0.75f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                     0.5f};
  const PeakResult r = MeasurePeak(x, 5);
  EXPECT_EQ(r.peak, 0.75);
  EXPECT_EQ(r.nonFinite, 2);
  EXPECT_EQ(LinearToDb(0.0), -std::numeric_limits<double>::infinity());
  EXPECT_NEAR(LinearToDb(0.5), -6.0206, 1e-4);
}

TEST(Measure, GainReductionComparesAlignedWindows)
{
  const long n = 4800, latency = 100, window = 480;
  std::vector<float> in(n), out(n, 0.0f);
  for (long i = 0; i < n; ++i) in[i] = (i % 7 == 0 ? 0.9f : 0.1f) * (i % 2 ? -1.0f : 1.0f);
  // The output halves the input in the third window and passes it elsewhere.
  for (long i = 0; i + latency < n; ++i) out[i + latency] = in[i] * (i >= 2 * window && i < 3 * window ? 0.5f : 1.0f);
  EXPECT_NEAR(MaxGainReductionDb(in.data(), n, out.data(), n, latency, window), 6.0206, 1e-3);
  // Misaligned by a sample, the windows still see the same peaks.
  EXPECT_NEAR(MaxGainReductionDb(in.data(), n, out.data(), n, latency + 1, window), 6.0206, 0.05);
  // A louder output is a negative reduction.
  std::vector<float> louder(n);
  for (long i = 0; i < n; ++i) louder[i] = 2.0f * in[i];
  EXPECT_NEAR(MaxGainReductionDb(in.data(), n, louder.data(), n, 0, window), -6.0206, 1e-3);
}

TEST(Measure, GainReductionSkipsQuietWindowsAndReportsSilencedOnes)
{
  const long n = 1000, window = 100;
  std::vector<float> quiet(n, 0.0005f), loud(n, 0.5f), silent(n, 0.0f);
  EXPECT_TRUE(std::isnan(MaxGainReductionDb(quiet.data(), n, silent.data(), n, 0, window)));
  EXPECT_TRUE(std::isinf(MaxGainReductionDb(loud.data(), n, silent.data(), n, 0, window)));
  // Only the first window is loud; the output is silenced everywhere else.
  std::vector<float> burst(n, 0.0f), out(n, 0.0f);
  for (long i = 0; i < window; ++i) burst[i] = out[i] = 0.5f;
  EXPECT_NEAR(MaxGainReductionDb(burst.data(), n, out.data(), n, 0, window), 0.0, 1e-9);
  // No aligned output at all (latency beyond the file): nothing to measure.
  EXPECT_TRUE(std::isnan(MaxGainReductionDb(loud.data(), n, loud.data(), n, n, window)));
}
