// The built VST2 library's set-up, latency and audio: through the host's
// loader where a host follows the rules, through the raw harness where the
// test breaks them.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "VST2HostedPlugin.h"
#include "VST2RawHarness.h"

using namespace vst2;

namespace
{
// Twelve channels, the plug-in's default 7.1.4 width.
constexpr int kChannels = 12;
constexpr int kBypassParam = 5;

// Twelve channels of frames samples, generated per channel.
template <class T>
struct Buffers
{
  // Every channel gets its own vector, and ptrs gives the T** form that the process calls take.
  // The pointers stay valid only while the vectors are not resized.
  Buffers(int frames, T fill = T(0)) : data(kChannels, std::vector<T>(static_cast<size_t>(frames), fill))
  {
    for (auto& ch : data) ptrs.push_back(ch.data());
  }
  std::vector<std::vector<T>> data;
  std::vector<T*> ptrs;
};

// Exactly representable in single precision, different per channel and sample.
double TestSample(int c, int i) { return static_cast<double>(((i * 7 + c * 13) % 97) - 48) / 64.0; }

// Uses EXPECT because ASSERT cannot return a value here; the callers ASSERT on the result.
std::unique_ptr<VST2HostedPlugin> Load()
{
  std::string error;
  auto plug = VST2HostedPlugin::Open(HALVORINE_VST2_LIBRARY, error);
  EXPECT_TRUE(plug) << error;
  return plug;
}
} // namespace

// The latency is 2440 below 88200 Hz, 4880 from 88200 and 9760 from 176400. The host is notified
// only when the header's value changes, so 48000 after 44100 sends nothing, and 0, negative, NaN
// or huge rates leave 2440 without a notification.
TEST(VST2Latency, InitialDelayFollowsTheRateBand)
{
  VST2RawHarness raw;
  ASSERT_NE(raw.Effect(), nullptr);
  // No latency is reported before any sample rate is set.
  EXPECT_EQ(raw.Effect()->initialDelay, 0);

  struct Step
  {
    float rate;
    int latency;
    bool notified; // a change asks the host to re-read the header
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Step steps[] = {
    {44100.f, 2440, true},  {48000.f, 2440, false},  {88200.f, 4880, true}, {96000.f, 4880, false},
    {176400.f, 9760, true}, {192000.f, 9760, false}, {48000.f, 2440, true}, {88199.99f, 2440, false},
    {0.f, 2440, false},     {-44100.f, 2440, false}, {nan, 2440, false},    {1e30f, 2440, false},
  };
  for (const Step& s : steps)
  {
    // Counts only the notifications this step adds.
    const int before = raw.Count(audioMasterIOChanged);
    raw.Dispatch(effSetSampleRate, 0, 0, nullptr, s.rate);
    EXPECT_EQ(raw.Effect()->initialDelay, s.latency) << s.rate;
    EXPECT_EQ(raw.Count(audioMasterIOChanged) - before, s.notified ? 1 : 0) << s.rate;
  }
}

// Shared by both precisions; doublePrecision selects which process path Prepare sets up.
template <class T>
void CheckLimiting(bool doublePrecision)
{
  auto plug = Load();
  ASSERT_TRUE(plug);
  ASSERT_TRUE(plug->Prepare(48000.0, 512, kChannels, doublePrecision));
  EXPECT_EQ(plug->LatencySamples(), 2440);

  // A square wave at +6 dBFS against the default ceiling of -2 dB.
  const int total = 48000, block = 512;
  // -2 dB as linear gain, 10^(-0.1) ≈ 0.794.
  const double ceiling = std::pow(10.0, -2.0 / 20.0);
  double peakAfterLatency = 0.0;
  for (int start = 0; start < total; start += block)
  {
    // The output starts filled with 9, so any sample the plug-in does not write fails the zero or
    // finite check.
    Buffers<T> in(block), out(block, T(9));
    for (int c = 0; c < kChannels; ++c)
      for (int i = 0; i < block; ++i) in.data[c][i] = T(((start + i) / 50) % 2 ? -2.0 : 2.0);
    plug->Process(in.ptrs.data(), out.ptrs.data(), block);
    for (int c = 0; c < kChannels; ++c)
      for (int i = 0; i < block; ++i)
      {
        ASSERT_TRUE(std::isfinite(static_cast<double>(out.data[c][i])));
        // The index is counted over the whole stream; the first 2440 samples at 48000 Hz must be
        // exactly zero.
        if (start + i >= 2440)
          peakAfterLatency = std::max(peakAfterLatency, std::fabs(double(out.data[c][i])));
        else
          ASSERT_EQ(out.data[c][i], T(0)) << "the look-ahead starts empty";
      }
  }
  EXPECT_LE(peakAfterLatency, ceiling * (1.0 + 1e-5));
  // The peak must stay under the ceiling, with a 1e-5 relative margin, yet above 90% of it.
  EXPECT_GT(peakAfterLatency, ceiling * 0.9) << "limited, not silenced";
}

TEST(VST2Audio, LimitsToTheCeilingInSinglePrecision) { CheckLimiting<float>(false); }
TEST(VST2Audio, LimitsToTheCeilingInDoublePrecision) { CheckLimiting<double>(true); }

TEST(VST2Audio, BypassDelaysTheInputByTheLatency)
{
  for (bool dbl : {false, true})
  {
    auto plug = Load();
    ASSERT_TRUE(plug);
    // At 96000 Hz the rate falls in the 4880 band.
    ASSERT_TRUE(plug->Prepare(96000.0, 1000, kChannels, dbl));
    plug->SetParamNormalized(kBypassParam, 1.0);
    const int latency = plug->LatencySamples();
    ASSERT_EQ(latency, 4880);
    // Runs 14640 frames in one call, more than the 1000 given to Prepare.
    const int total = 3 * latency;
    Buffers<double> in(total), out(total);
    Buffers<float> inF(total), outF(total);
    for (int c = 0; c < kChannels; ++c)
      for (int i = 0; i < total; ++i) in.data[c][i] = inF.data[c][i] = static_cast<float>(TestSample(c, i));
    if (dbl)
      plug->Process(in.ptrs.data(), out.ptrs.data(), total);
    else
      plug->Process(inF.ptrs.data(), outF.ptrs.data(), total);
    for (int c = 0; c < kChannels; ++c)
      for (int i = 0; i < total; ++i)
      {
        const double got = dbl ? out.data[c][i] : outF.data[c][i];
        // In bypass the output must be exactly the input delayed by the latency, with zeros before
        // it.
        ASSERT_EQ(got, i < latency ? 0.0 : TestSample(c, i - latency)) << "channel " << c << " sample " << i;
      }
  }
}

// Host contract broken on purpose: each case has a defined outcome.
class VST2Contract : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_NE(mRaw.Effect(), nullptr); }
  // The rate, block size and activation are sent in the order a conforming host uses.
  void SetUpHost(int blockSize)
  {
    mRaw.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.f);
    mRaw.Dispatch(effSetBlockSize, 0, blockSize);
    mRaw.Dispatch(effMainsChanged, 0, 1);
  }
  template <class T>
  void Run(T** in, T** out, int n)
  {
    // Picks the single or double precision entry at compile time from T.
    if constexpr (std::is_same<T, float>::value)
      mRaw.Effect()->processReplacing(mRaw.Effect(), in, out, n);
    else
      mRaw.Effect()->processDoubleReplacing(mRaw.Effect(), in, out, n);
  }
  VST2RawHarness mRaw;
};

TEST_F(VST2Contract, ProcessBeforeAnySetUpIsSilent)
{
  // Without any rate, block size or activation, input 1 must give 0 where the output held 7, in
  // both precisions.
  Buffers<float> in(256, 1.f), out(256, 7.f);
  Run(in.ptrs.data(), out.ptrs.data(), 256);
  Buffers<double> inD(256, 1.0), outD(256, 7.0);
  Run(inD.ptrs.data(), outD.ptrs.data(), 256);
  for (int c = 0; c < kChannels; ++c)
  {
    EXPECT_TRUE(std::all_of(out.data[c].begin(), out.data[c].end(), [](float v) { return v == 0.f; }));
    EXPECT_TRUE(std::all_of(outD.data[c].begin(), outD.data[c].end(), [](double v) { return v == 0.0; }));
  }
}

TEST_F(VST2Contract, MoreFramesThanTheBlockSize)
{
  SetUpHost(64);
  mRaw.Effect()->setParameter(mRaw.Effect(), kBypassParam, 1.f);
  // 5000 frames against a declared block of 64; the bypassed output must still be the input
  // delayed by 2440 (the 48000 Hz band).
  const int total = 5000;
  Buffers<float> in(total), out(total, 7.f);
  for (int c = 0; c < kChannels; ++c)
    for (int i = 0; i < total; ++i) in.data[c][i] = static_cast<float>(TestSample(c, i));
  Run(in.ptrs.data(), out.ptrs.data(), total);
  for (int c = 0; c < kChannels; ++c)
    for (int i = 0; i < total; ++i)
      ASSERT_EQ(out.data[c][i], i < 2440 ? 0.f : static_cast<float>(TestSample(c, i - 2440))) << c << ' ' << i;
}

TEST_F(VST2Contract, BadBlockSizesAreRefusedOrCapped)
{
  SetUpHost(256);
  // Block sizes of zero or below are refused with 0; a huge one is accepted with 1.
  EXPECT_EQ(mRaw.Dispatch(effSetBlockSize, 0, 0), 0);
  EXPECT_EQ(mRaw.Dispatch(effSetBlockSize, 0, -5), 0);
  EXPECT_EQ(mRaw.Dispatch(effSetBlockSize, 0, intptr_t(1) << 40), 1);
  Buffers<double> in(20000, 0.5), out(20000);
  // After the huge block size, 20000 frames of 0.5 still come out delayed by exactly 2440 samples.
  Run(in.ptrs.data(), out.ptrs.data(), 20000);
  EXPECT_EQ(out.data[0][2439], 0.0);
  EXPECT_NE(out.data[0][2440], 0.0);
}

TEST_F(VST2Contract, NullBuffersAndEmptyBlocks)
{
  SetUpHost(128);
  Buffers<float> in(128, 0.25f), out(128, 7.f);
  // Null buffer arrays and single null channels must all be survived; channel 0 stays 0 because
  // the 128 frames lie inside the look-ahead.
  Run<float>(nullptr, out.ptrs.data(), 128); // no inputs: silence in
  Run<float>(in.ptrs.data(), nullptr, 128);  // no outputs: nothing to write
  in.ptrs[3] = nullptr;
  out.ptrs[4] = nullptr;
  Run(in.ptrs.data(), out.ptrs.data(), 128); // single missing channels
  EXPECT_EQ(out.data[0][0], 0.f);

  Buffers<float> untouched(16, 7.f);
  // Zero or negative frame counts must not write anything, so the 7 stays.
  Run(in.ptrs.data(), untouched.ptrs.data(), 0);
  Run(in.ptrs.data(), untouched.ptrs.data(), -16);
  EXPECT_EQ(untouched.data[0][0], 7.f);
}

// A host automating from its main thread while its audio thread processes,
// with the editor idle running: the sanitizer passes watch the shared state.
TEST(VST2Concurrency, AutomationWhileProcessing)
{
  VST2RawHarness raw;
  ASSERT_NE(raw.Effect(), nullptr);
  AEffect* e = raw.Effect();
  raw.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.f);
  raw.Dispatch(effSetBlockSize, 0, 256);
  raw.Dispatch(effMainsChanged, 0, 1);

  std::atomic<bool> done{false};
  // The audio thread runs 400 blocks of 256 of a ±1.5 square wave while the main thread keeps
  // calling in.
  std::thread audio([&] {
    Buffers<double> in(256, 0.9), out(256);
    for (int block = 0; block < 400; ++block)
    {
      for (int c = 0; c < kChannels; ++c)
        for (int i = 0; i < 256; ++i) in.data[c][i] = ((block * 256 + i) / 40) % 2 ? 1.5 : -1.5;
      e->processDoubleReplacing(e, in.ptrs.data(), out.ptrs.data(), 256);
      for (int c = 0; c < kChannels; ++c) EXPECT_TRUE(std::isfinite(out.data[c][255]));
    }
    done = true;
  });
  // The main thread keeps automating until the audio thread sets done, cycling through all 54
  // indices and calling the editor idle every 50th call.
  for (int n = 0; !done; ++n)
  {
    e->setParameter(e, n % 54, static_cast<float>((n * 17) % 100) / 100.f);
    if (n % 50 == 0) raw.Dispatch(effEditIdle);
  }
  audio.join();
}
