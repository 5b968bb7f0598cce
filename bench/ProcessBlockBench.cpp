// ProcessBlock at 48 kHz, 12 channels, 512-frame blocks on music-like
// programme, beside a floor that only moves the 12 channels through rings of
// the same length with one multiply. Also the time of the costliest block
// against the median block.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "MusicLike.h"
#include "Halvorine.h"

namespace
{
constexpr int kBlock = 512;
constexpr double kRate = 48000.0;
constexpr int kSignalFrames = 2 * 48000 / kBlock * kBlock;

using Buffers = std::vector<std::vector<double>>;

const Buffers& Programme()
{
  static const Buffers s = MakeMusicLike(kNumChannels, kSignalFrames, kRate, 1234u);
  return s;
}

std::unique_ptr<Halvorine> MakeInstance()
{
  std::unique_ptr<Halvorine> p(static_cast<Halvorine*>(MakePlug(InstanceInfo{})));
  p->SetSampleRate(kRate);
  p->SetBlockSize(kBlock);
  p->OnReset();
  p->SetChannelConnections(kInput, kNumChannels);
  p->SetChannelConnections(kOutput, kNumChannels);
  return p;
}

// Channel-sample counter reported in nanoseconds.
benchmark::Counter NsPerChannelSample()
{
  return benchmark::Counter(kBlock * kNumChannels * 1e-9,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

struct HostBuffers
{
  Buffers out = Buffers(kNumChannels, std::vector<double>(kBlock));
  double* in[kNumChannels];
  double* outPtrs[kNumChannels];
  int offset = 0;

  HostBuffers()
  {
    for (int c = 0; c < kNumChannels; ++c) outPtrs[c] = out[static_cast<size_t>(c)].data();
  }
  // Points the inputs at the next block of the programme.
  void Next()
  {
    const Buffers& s = Programme();
    for (int c = 0; c < kNumChannels; ++c) in[c] = const_cast<double*>(s[static_cast<size_t>(c)].data()) + offset;
    offset = (offset + kBlock) % kSignalFrames;
  }
};

void BM_ProcessBlock(benchmark::State& state)
{
  auto plug = MakeInstance();
  HostBuffers io;
  for (int i = 0; i < kSignalFrames / kBlock; ++i) // one pass to settle the limiter
  {
    io.Next();
    plug->ProcessBlock(io.in, io.outPtrs, kBlock);
  }
  for (auto _ : state)
  {
    io.Next();
    plug->ProcessBlock(io.in, io.outPtrs, kBlock);
    benchmark::ClobberMemory();
  }
  float lowest = 1.f;
  for (int c = 0; c < kNumChannels; ++c) lowest = std::min(lowest, plug->mGainMeter[c].load());
  state.counters["ns_per_channel_sample"] = NsPerChannelSample();
  state.counters["lowest_gain_dB"] = 20.0 * std::log10(static_cast<double>(lowest));
}
BENCHMARK(BM_ProcessBlock);

// The same with host automation on every block: the common gain (which
// recomputes all twelve drive factors), the ceiling and one channel's drive
// trim move, so each block pays for about fifteen powers of ten. A slow C
// library's power function shows here, never in the per-sample work.
void BM_ProcessBlockAutomated(benchmark::State& state)
{
  auto plug = MakeInstance();
  HostBuffers io;
  int block = 0;
  auto automate = [&] {
    const double ramp = (block % 200) / 200.0;
    const int params[] = {kGain, kCeiling, kDrive1 + block % kNumChannels};
    for (int idx : params)
    {
      plug->GetParam(idx)->SetNormalized(0.25 + 0.5 * ramp);
      plug->OnParamChange(idx, kSourceHost);
    }
    ++block;
  };
  for (int i = 0; i < kSignalFrames / kBlock; ++i)
  {
    io.Next();
    automate();
    plug->ProcessBlock(io.in, io.outPtrs, kBlock);
  }
  for (auto _ : state)
  {
    io.Next();
    automate();
    plug->ProcessBlock(io.in, io.outPtrs, kBlock);
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_channel_sample"] = NsPerChannelSample();
}
BENCHMARK(BM_ProcessBlockAutomated);

// The least a twelve-channel look-ahead delay with a gain can do.
struct FloorRing
{
  std::vector<float> ring[kNumChannels];
  int pos = 0;
  float gain = 0.7f;

  FloorRing()
  {
    for (auto& r : ring) r.assign(kLookAheadShort, 0.f);
  }
  void Process(double** in, double** out, int nFrames)
  {
    for (int i = 0; i < nFrames; ++i)
    {
      pos = pos > 0 ? pos - 1 : kLookAheadShort - 1;
      for (int c = 0; c < kNumChannels; ++c)
      {
        float* r = ring[c].data();
        const float leaving = r[pos];
        r[pos] = static_cast<float>(in[c][i]);
        out[c][i] = static_cast<double>(leaving * gain);
      }
    }
  }
};

void BM_Floor(benchmark::State& state)
{
  FloorRing floorRing;
  HostBuffers io;
  for (auto _ : state)
  {
    io.Next();
    floorRing.Process(io.in, io.outPtrs, kBlock);
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_channel_sample"] = NsPerChannelSample();
}
BENCHMARK(BM_Floor);

// Per-block times over repeated runs; for every block its fastest run (which
// removes interruptions by the system), then the slowest such block against
// the median. Two programmes: music, and DC steps without a sign change after
// a set-up, which put every channel's forced update, attack and then release
// over the whole ring, on the same sample.
void BM_WorstBlock(benchmark::State& state)
{
  constexpr int kRuns = 15;
  const int musicBlocks = kSignalFrames / kBlock;
  const int dcBlocks = 6 * kLookAheadShort / kBlock;
  Buffers dc(kNumChannels, std::vector<double>(static_cast<size_t>(dcBlocks * kBlock)));
  for (auto& ch : dc)
    for (size_t i = 0; i < ch.size(); ++i) ch[i] = i < 100 ? 3.0 : 0.9;

  double medianNs = 0.0, worstNs = 0.0;
  for (auto _ : state)
  {
    std::vector<double> best(static_cast<size_t>(musicBlocks + dcBlocks), 1e300);
    for (int run = 0; run < kRuns; ++run)
    {
      auto plug = MakeInstance();
      HostBuffers io;
      auto timeBlock = [&](double** in, int idx) {
        const auto t0 = std::chrono::steady_clock::now();
        plug->ProcessBlock(in, io.outPtrs, kBlock);
        const auto t1 = std::chrono::steady_clock::now();
        const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
        best[static_cast<size_t>(idx)] = std::min(best[static_cast<size_t>(idx)], ns);
      };
      for (int b = 0; b < musicBlocks; ++b)
      {
        io.Next();
        timeBlock(io.in, b);
      }
      plug->OnReset();
      for (int b = 0; b < dcBlocks; ++b)
      {
        double* in[kNumChannels];
        for (int c = 0; c < kNumChannels; ++c) in[c] = dc[static_cast<size_t>(c)].data() + b * kBlock;
        timeBlock(in, musicBlocks + b);
      }
    }
    std::vector<double> music(best.begin(), best.begin() + musicBlocks);
    std::nth_element(music.begin(), music.begin() + musicBlocks / 2, music.end());
    medianNs = music[static_cast<size_t>(musicBlocks / 2)];
    worstNs = *std::max_element(best.begin(), best.end());
  }
  state.counters["median_block_ns"] = medianNs;
  state.counters["worst_block_ns"] = worstNs;
  state.counters["worst_to_median"] = worstNs / medianNs;
}
BENCHMARK(BM_WorstBlock)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
