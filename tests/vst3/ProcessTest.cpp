// Set-up, latency, processing and the block's parameter changes, through the
// bundle's audio processor.

#include "VST3TestSupport.h"

using namespace vst3;
using namespace vst3test;

namespace
{
constexpr int kBlock = 512;
constexpr int kShortLatency = 2440;

float PeakAfter(const Buffers<float>& b, int fromFrame, int nChannels)
{
  float peak = 0.f;
  for (int c = 0; c < nChannels; ++c)
    for (int i = fromFrame; i < b.Frames(); ++i) peak = std::max(peak, std::fabs(b.out[size_t(c)][size_t(i)]));
  return peak;
}

// Runs blocks of kBlock frames of a sine until `frames` frames have passed;
// the output of every block is appended to `out` per channel.
template <class T>
void RunSine(VST3HostedPlugin& p, int nChannels, double amplitude, int frames, std::vector<std::vector<T>>& out)
{
  out.assign(size_t(nChannels), {});
  Buffers<T> b(nChannels, kBlock);
  for (int done = 0; done < frames; done += kBlock)
  {
    FillSine(b, amplitude, done);
    p.Process(b.In(), b.Out(), kBlock);
    for (int c = 0; c < nChannels; ++c)
      out[size_t(c)].insert(out[size_t(c)].end(), b.out[size_t(c)].begin(), b.out[size_t(c)].end());
  }
}
} // namespace

TEST(VST3Latency, FollowsTheRateBandAndIsAnnounced)
{
  auto p = LoadBundle();
  ASSERT_TRUE(p);
  const struct
  {
    double rate;
    int latency;
    bool announced;
  } steps[] = {
    {44100.0, 2440, true}, // from 0
    {48000.0, 2440, false}, {88200.0, 4880, true},   {96000.0, 4880, false},
    {176400.0, 9760, true}, {192000.0, 9760, false}, {48000.0, 2440, true},
  };
  for (const auto& s : steps)
  {
    p->Handler().Clear();
    ASSERT_TRUE(p->Prepare(s.rate, kBlock, 2));
    EXPECT_EQ(p->LatencySamples(), s.latency) << s.rate;
    EXPECT_EQ(p->Handler().Restarted(kLatencyChanged), s.announced) << s.rate;
    // One notification per change, whatever the set-up calls that follow.
    if (s.announced)
    {
      EXPECT_EQ(p->Handler().mRestartFlags.size(), 1u) << s.rate;
    }
  }
  EXPECT_EQ(p->TailSamples(), 0);
}

// A set-up the plug-in cannot use is refused and leaves the one in force.
TEST(VST3Latency, UnusableSetUpsAreRefused)
{
  auto p = LoadBundle();
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->Prepare(96000.0, kBlock, 2));
  p->Handler().Clear();
  const ProcessSetup bad[] = {
    {kRealtime, kSample32, kBlock, 0.0}, {kRealtime, kSample32, kBlock, -44100.0},
    {kRealtime, kSample32, kBlock, NAN}, {kRealtime, kSample32, kBlock, INFINITY},
    {kRealtime, kSample32, 0, 44100.0},  {kRealtime, kSample32, -1, 44100.0},
    {kRealtime, 7, kBlock, 44100.0},
  };
  for (ProcessSetup setup : bad)
  {
    EXPECT_EQ(p->Processor()->setupProcessing(setup), kInvalidArgument) << setup.sampleRate;
    EXPECT_EQ(p->LatencySamples(), 4880) << setup.sampleRate;
  }
  EXPECT_TRUE(p->Handler().mRestartFlags.empty());
}

TEST(VST3Process, OutputNeverExceedsTheCeiling)
{
  auto p = LoadBundle();
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->Prepare(48000.0, kBlock, 12));
  Buffers<float> b(12, kBlock);
  const float ceiling = LinF(-2.f);
  float peak = 0.f;
  for (int done = 0; done < 8 * kBlock; done += kBlock)
  {
    FillSine(b, 4.0, done); // 12 dB over full scale
    p->Process(b.In(), b.Out(), kBlock);
    ASSERT_EQ(p->LastProcessResult(), kResultOk);
    for (int c = 0; c < 12; ++c)
      for (int i = 0; i < kBlock; ++i)
      {
        ASSERT_TRUE(std::isfinite(b.out[size_t(c)][size_t(i)]));
        // The look-ahead delay: nothing comes out before it.
        if (done + i < kShortLatency)
        {
          ASSERT_EQ(b.out[size_t(c)][size_t(i)], 0.f);
        }
      }
    peak = std::max(peak, PeakAfter(b, 0, 12));
  }
  EXPECT_LE(peak, ceiling * (1.f + 1e-6f));
  EXPECT_GT(peak, 0.5f * ceiling); // limited, not silenced
}

TEST(VST3Process, SingleAndDoublePrecisionAgree)
{
  auto pf = LoadBundle();
  auto pd = LoadBundle();
  ASSERT_TRUE(pf && pd);
  ASSERT_TRUE(pf->Prepare(48000.0, kBlock, 12, false));
  ASSERT_TRUE(pd->Prepare(48000.0, kBlock, 12, true));
  std::vector<std::vector<float>> outF;
  std::vector<std::vector<double>> outD;
  // Inputs exactly representable in single precision give identical results:
  // the limiter works in single precision either way.
  RunSine(*pf, 12, 2.0, 6 * kBlock, outF);
  RunSine(*pd, 12, 2.0, 6 * kBlock, outD);
  for (int c = 0; c < 12; ++c)
    for (size_t i = 0; i < outF[size_t(c)].size(); ++i)
      ASSERT_EQ(static_cast<double>(outF[size_t(c)][i]), outD[size_t(c)][i]) << c << " " << i;
}

TEST(VST3Process, HostBypassDelaysByExactlyTheLatency)
{
  for (bool doubles : {false, true})
  {
    auto p = LoadBundle();
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->Prepare(48000.0, kBlock, 12, doubles));
    ASSERT_TRUE(p->SetHostBypass(true));
    EXPECT_DOUBLE_EQ(p->GetParamNormalized(p->IndexOfId(kHostBypassID)), 1.0);
    const int latency = p->LatencySamples();
    ASSERT_EQ(latency, kShortLatency);

    // An impulse above the ceiling on each channel, at a different time per
    // channel; bypassed, it comes out untouched.
    Buffers<double> b(12, kBlock);
    for (int done = 0; done < 6 * kBlock; done += kBlock)
    {
      for (int c = 0; c < 12; ++c)
        for (int i = 0; i < kBlock; ++i) b.in[size_t(c)][size_t(i)] = (done + i == 100 + 7 * c) ? 1.0 : 0.0;
      if (doubles)
        p->Process(b.In(), b.Out(), kBlock);
      else
      {
        Buffers<float> f(12, kBlock);
        for (int c = 0; c < 12; ++c)
          for (int i = 0; i < kBlock; ++i) f.in[size_t(c)][size_t(i)] = float(b.in[size_t(c)][size_t(i)]);
        p->Process(f.In(), f.Out(), kBlock);
        for (int c = 0; c < 12; ++c)
          for (int i = 0; i < kBlock; ++i) b.out[size_t(c)][size_t(i)] = f.out[size_t(c)][size_t(i)];
      }
      for (int c = 0; c < 12; ++c)
        for (int i = 0; i < kBlock; ++i)
          ASSERT_EQ(b.out[size_t(c)][size_t(i)], (done + i == 100 + 7 * c + latency) ? 1.0 : 0.0)
            << "doubles " << doubles << " channel " << c << " frame " << done + i;
    }
  }
}

// Several points in one block: the last one is the value, and it is in force
// from the block's first sample on.
TEST(VST3Process, LastPointOfTheBlockWinsBeforeTheAudio)
{
  auto p = LoadBundle();
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->Prepare(48000.0, kBlock, 2));
  // A steady quiet signal (no limiting) until the delay line is full.
  Buffers<float> b(2, kBlock);
  for (int c = 0; c < 2; ++c) std::fill(b.in[size_t(c)].begin(), b.in[size_t(c)].end(), 0.25f);
  for (int done = 0; done < 6 * kBlock; done += kBlock) p->Process(b.In(), b.Out(), kBlock);
  ASSERT_EQ(b.out[0][kBlock - 1], 0.25f);

  auto& changes = p->PendingChanges();
  changes.AddPoint(kOutTrimID, 0, OutTrimNorm(15.0));
  changes.AddPoint(kOutTrimID, 100, OutTrimNorm(-15.0));
  changes.AddPoint(kOutTrimID, kBlock - 1, OutTrimNorm(-6.0));
  p->Process(b.In(), b.Out(), kBlock);
  const float expected = 0.25f * LinF(-6.f);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kBlock; ++i) ASSERT_FLOAT_EQ(b.out[size_t(c)][size_t(i)], expected) << i;
  // The controller follows the processor.
  EXPECT_NEAR(p->Controller()->getParamNormalized(kOutTrimID), OutTrimNorm(-6.0), 1e-12);
}

// Values a host should not send: out of range is clamped, non-finite is
// dropped (the parameter keeps its value) and never reaches the audio.
TEST(VST3Process, HostValuesOutOfRangeOrNotFinite)
{
  auto p = LoadBundle();
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->Prepare(48000.0, kBlock, 2));
  Buffers<float> b(2, kBlock);
  for (int c = 0; c < 2; ++c) std::fill(b.in[size_t(c)].begin(), b.in[size_t(c)].end(), 0.25f);
  for (int done = 0; done < 6 * kBlock; done += kBlock) p->Process(b.In(), b.Out(), kBlock);

  const struct
  {
    double sent;
    double trimDB;
  } cases[] = {
    {1.7, 15.0}, {NAN, 15.0}, {-0.5, -15.0}, {INFINITY, -15.0}, {0.5, 0.0}, {-INFINITY, 0.0},
  };
  for (const auto& c : cases)
  {
    p->PendingChanges().AddPoint(kOutTrimID, 0, c.sent);
    p->Process(b.In(), b.Out(), kBlock);
    const float expected = 0.25f * LinF(static_cast<float>(c.trimDB));
    for (int i = 0; i < kBlock; ++i) ASSERT_FLOAT_EQ(b.out[0][size_t(i)], expected) << c.sent;
    EXPECT_NEAR(p->Controller()->getParamNormalized(kOutTrimID), OutTrimNorm(c.trimDB), 1e-12) << c.sent;
  }
}

// The host's side of the contract, broken: each case has a defined outcome.
TEST(VST3Process, ContractBreachesAreAnswered)
{
  auto p = LoadBundle();
  ASSERT_TRUE(p);
  IAudioProcessor* proc = p->Processor();
  Buffers<float> b(2, kBlock);
  FillSine(b, 0.5, 0);
  AudioBusBuffers in{}, out{};
  in.numChannels = out.numChannels = 2;
  in.channelBuffers32 = b.In();
  out.channelBuffers32 = b.Out();
  auto data = [&](int32 n) {
    ProcessData d{};
    d.symbolicSampleSize = kSample32;
    d.numSamples = n;
    d.numInputs = d.numOutputs = 1;
    d.inputs = &in;
    d.outputs = &out;
    return d;
  };
  auto silent = [&] {
    for (int c = 0; c < 2; ++c)
      for (float v : b.out[size_t(c)])
        if (v != 0.f) return false;
    return true;
  };

  // Before set-up and activation: silence.
  b.FillOut(1.f);
  ProcessData d = data(kBlock);
  EXPECT_EQ(proc->process(d), kResultFalse);
  EXPECT_TRUE(silent());

  ASSERT_TRUE(p->Prepare(48000.0, 64, 2));

  b.FillOut(1.f);
  d = data(-1);
  EXPECT_EQ(proc->process(d), kInvalidArgument);

  d = data(kBlock);
  d.symbolicSampleSize = 7;
  EXPECT_EQ(proc->process(d), kInvalidArgument);

  AudioBusBuffers twoOut[2] = {out, out};
  d = data(kBlock);
  d.numOutputs = 2;
  d.outputs = twoOut;
  EXPECT_EQ(proc->process(d), kInvalidArgument);
  EXPECT_TRUE(silent());

  d = data(kBlock);
  d.inputs = nullptr;
  EXPECT_EQ(proc->process(d), kInvalidArgument);

  // Missing channel arrays count as no channels.
  AudioBusBuffers noChannels{};
  noChannels.numChannels = 2;
  d = data(kBlock);
  d.inputs = &noChannels;
  EXPECT_EQ(proc->process(d), kResultOk);
  d = data(kBlock);
  d.outputs = &noChannels;
  EXPECT_EQ(proc->process(d), kResultOk);
  // A null channel pointer: that channel is skipped.
  float* oneNull[2] = {b.out[0].data(), nullptr};
  AudioBusBuffers partial = out;
  partial.channelBuffers32 = oneNull;
  d = data(kBlock);
  d.outputs = &partial;
  EXPECT_EQ(proc->process(d), kResultOk);

  // No samples: only the parameter changes.
  p->PendingChanges().AddPoint(kOutTrimID, 0, 0.0);
  d = data(0);
  d.inputParameterChanges = &p->PendingChanges();
  EXPECT_EQ(proc->process(d), kResultOk);
  EXPECT_DOUBLE_EQ(p->Controller()->getParamNormalized(kOutTrimID), 0.0);

  // Deactivated: silence again.
  p->Stop();
  b.FillOut(1.f);
  d = data(kBlock);
  EXPECT_EQ(proc->process(d), kResultFalse);
  EXPECT_TRUE(silent());
}

// A block longer than the announced maximum is processed in pieces with the
// same result as the host cutting it up itself.
TEST(VST3Process, BlockLongerThanAnnounced)
{
  auto whole = LoadBundle();
  auto pieces = LoadBundle();
  ASSERT_TRUE(whole && pieces);
  ASSERT_TRUE(whole->Prepare(48000.0, 100, 2));
  ASSERT_TRUE(pieces->Prepare(48000.0, 100, 2));
  constexpr int kLong = 3000;
  Buffers<float> a(2, kLong), c(2, kLong);
  FillSine(a, 3.0, 0);
  FillSine(c, 3.0, 0);
  whole->Process(a.In(), a.Out(), kLong);
  EXPECT_EQ(whole->LastProcessResult(), kResultOk);
  for (int off = 0; off < kLong; off += 100)
  {
    float* in[2] = {c.in[0].data() + off, c.in[1].data() + off};
    float* out[2] = {c.out[0].data() + off, c.out[1].data() + off};
    pieces->Process(in, out, 100);
  }
  EXPECT_EQ(a.out, c.out);
  EXPECT_GT(PeakAfter(a, kShortLatency, 2), 0.f);
}

// Hosts often hand the same buffer for input and output.
TEST(VST3Process, InPlaceHostBuffers)
{
  for (bool doubles : {false, true})
  {
    auto separate = LoadBundle();
    auto inPlace = LoadBundle();
    ASSERT_TRUE(separate && inPlace);
    ASSERT_TRUE(separate->Prepare(48000.0, kBlock, 12, doubles));
    ASSERT_TRUE(inPlace->Prepare(48000.0, kBlock, 12, doubles));
    Buffers<double> a(12, kBlock), b(12, kBlock);
    Buffers<float> fa(12, kBlock), fb(12, kBlock);
    for (int done = 0; done < 8 * kBlock; done += kBlock)
    {
      if (doubles)
      {
        FillSine(a, 3.0, done);
        FillSine(b, 3.0, done);
        separate->Process(a.In(), a.Out(), kBlock);
        inPlace->Process(b.In(), b.In(), kBlock);
        ASSERT_EQ(a.out, b.in) << done;
      }
      else
      {
        FillSine(fa, 3.0, done);
        FillSine(fb, 3.0, done);
        separate->Process(fa.In(), fa.Out(), kBlock);
        inPlace->Process(fb.In(), fb.In(), kBlock);
        ASSERT_EQ(fa.out, fb.in) << done;
      }
    }
  }
}
