// ProcessBlock on music-like programme for every shape of ProcessBlockCases.h
// (1, 2, 6 and 12 connected channels, the three sample-rate bands, blocks of
// 64 to 1024 frames), each beside the floor case of the same shape. Also the
// time of the costliest block against the median block.
//
// Names: ProcessBlock/<channels>ch/<rate>/<block> and Floor/<channels>ch/<rate>/<block>;
// ProcessBlockAutomated/12ch/48000/512 adds host automation on every block.
// Counter ns_per_channel_sample counts connected channels only.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "ProcessBlockCases.h"

namespace
{
using bench::Shape;

benchmark::Counter NsPerChannelSample(const Shape& shape)
{
  return benchmark::Counter(static_cast<double>(shape.block) * shape.channels * 1e-9,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ProcessBlock(benchmark::State& state, Shape shape)
{
  bench::Host host(shape);
  host.Settle();
  for (auto _ : state)
  {
    host.Next();
    host.Process();
    benchmark::ClobberMemory();
  }
  float lowest = 1.f;
  for (int c = 0; c < shape.channels; ++c) lowest = std::min(lowest, host.Plug().mGainMeter[c].load());
  state.counters["ns_per_channel_sample"] = NsPerChannelSample(shape);
  state.counters["lowest_gain_dB"] = 20.0 * std::log10(static_cast<double>(lowest));
}

// The same with host automation on every block: the common gain (which
// recomputes all twelve drive factors), the ceiling and one channel's drive
// trim move, so each block pays for about fifteen powers of ten. A slow C
// library's power function (as the Windows build's) shows here, never in the
// per-sample work.
void BM_ProcessBlockAutomated(benchmark::State& state, Shape shape)
{
  bench::Host host(shape);
  host.Settle();
  int block = 0;
  for (auto _ : state)
  {
    const double ramp = (block % 200) / 200.0;
    for (int idx : {static_cast<int>(kGain), static_cast<int>(kCeiling), kDrive1 + block % kNumChannels})
    {
      host.Plug().GetParam(idx)->SetNormalized(0.25 + 0.5 * ramp);
      host.Plug().OnParamChange(idx, kSourceHost);
    }
    ++block;
    host.Next();
    host.Process();
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_channel_sample"] = NsPerChannelSample(shape);
}

void BM_Floor(benchmark::State& state, Shape shape)
{
  bench::FloorRing floorRing(shape);
  bench::Host io(shape); // only for its buffers
  for (auto _ : state)
  {
    io.Next();
    floorRing.Process(io.In(), io.Out());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_channel_sample"] = NsPerChannelSample(shape);
}

// Per-block times over repeated runs at 12 channels, 48 kHz, 512 frames; for
// every block its fastest run (which removes interruptions by the system),
// then the slowest such block against the median. Two programmes: music, and
// DC steps without a sign change after a set-up, which put every channel's
// forced update, attack and then release over the whole ring, on the same
// sample.
void BM_WorstBlock(benchmark::State& state)
{
  constexpr int kRuns = 15;
  const Shape shape{kNumChannels, 48000.0, 512};
  const int musicBlocks = bench::kCountedFrames / shape.block;
  const int dcBlocks = 6 * kLookAheadShort / shape.block;
  bench::Buffers dc(kNumChannels, std::vector<double>(static_cast<size_t>(dcBlocks * shape.block)));
  for (auto& ch : dc)
    for (size_t i = 0; i < ch.size(); ++i) ch[i] = i < 100 ? 3.0 : 0.9;

  double medianNs = 0.0, worstNs = 0.0;
  for (auto _ : state)
  {
    std::vector<double> best(static_cast<size_t>(musicBlocks + dcBlocks), 1e300);
    for (int run = 0; run < kRuns; ++run)
    {
      bench::Host host(shape);
      auto timeBlock = [&](double** in, int idx) {
        const auto t0 = std::chrono::steady_clock::now();
        host.Plug().ProcessBlock(in, host.Out(), shape.block);
        const auto t1 = std::chrono::steady_clock::now();
        const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
        best[static_cast<size_t>(idx)] = std::min(best[static_cast<size_t>(idx)], ns);
      };
      for (int b = 0; b < musicBlocks; ++b)
      {
        host.Next();
        timeBlock(host.In(), b);
      }
      host.Plug().OnReset();
      for (int b = 0; b < dcBlocks; ++b)
      {
        double* in[kNumChannels];
        for (int c = 0; c < kNumChannels; ++c) in[c] = dc[static_cast<size_t>(c)].data() + b * shape.block;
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

std::string ShapeName(const Shape& s)
{
  return std::to_string(s.channels) + "ch/" + std::to_string(static_cast<int>(s.rate)) + "/" + std::to_string(s.block);
}
} // namespace

int main(int argc, char** argv)
{
  // Every shape, the plug-in first and its floor right after it.
  for (int channels : bench::kChannelCounts)
    for (double rate : bench::kRates)
      for (int block : bench::kBlockSizes)
      {
        const Shape shape{channels, rate, block};
        benchmark::RegisterBenchmark(("ProcessBlock/" + ShapeName(shape)).c_str(), BM_ProcessBlock, shape);
        benchmark::RegisterBenchmark(("Floor/" + ShapeName(shape)).c_str(), BM_Floor, shape);
      }
  const Shape automated{kNumChannels, 48000.0, 512};
  benchmark::RegisterBenchmark(("ProcessBlockAutomated/" + ShapeName(automated)).c_str(), BM_ProcessBlockAutomated,
                               automated);
  benchmark::RegisterBenchmark("WorstBlock", BM_WorstBlock)->Iterations(1)->Unit(benchmark::kMillisecond);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
