// What the VST3 adapter costs around ProcessBlock: a host's process() call on
// 12 single-precision channels at 512 frames, with a few parameter changes per
// block (queues read, values shaped and stored, OnParamChange), against
// ProcessBlock called directly (double buffers) on an instance of the same
// type. The goal: the adapter adds under 10 %.
//
// BM_VST3AdapterOverhead times both alternately, block by block, and reports
// overhead_ratio = (process() time - ProcessBlock time) / ProcessBlock time,
// for a single-precision host (its float buffers go to ProcessBlockSingle, no
// conversion) and a double-precision one (the parameter changes and the
// buffer bookkeeping only).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "VST3Instance.h"

using namespace vst3;

namespace
{
constexpr int kFrames = 512;
constexpr int kChannels = 12;

// An instance brought to processing, every channel connected as a host call
// would leave it, so that ProcessBlock does the full work when called
// directly too.
struct Prepared : VST3Instance
{
  Prepared()
  {
    Prepare(kChannels, kFrames, kSample32, true);
    plug->SetChannelConnections(::kInput, kChannels);
    plug->SetChannelConnections(::kOutput, kChannels);
  }
};

// A loud multichannel signal, so the limiter works as it does in use.
template <class T>
std::vector<std::vector<T>> Signal()
{
  std::vector<std::vector<T>> in(kChannels, std::vector<T>(kFrames));
  for (int c = 0; c < kChannels; ++c)
    for (int i = 0; i < kFrames; ++i) in[size_t(c)][size_t(i)] = T(1.5f * std::sin(0.013f * float(i) * float(c + 1)));
  return in;
}

template <class T>
std::vector<T*> Pointers(std::vector<std::vector<T>>& buffers)
{
  std::vector<T*> p;
  for (auto& b : buffers) p.push_back(b.data());
  return p;
}

// A few automation changes per block, two points each.
void FillChanges(vst3host::HostParameterChanges& changes, int block)
{
  const double a = (block % 16) / 15.0;
  changes.Clear();
  for (ParamID id : {ParamID(0), ParamID(4), ParamID(6), ParamID(20)})
  {
    changes.AddPoint(id, 0, 1.0 - a);
    changes.AddPoint(id, kFrames - 1, a);
  }
}

template <class T>
struct HostBlock
{
  HostBlock() : in(Signal<T>()), out(kChannels, std::vector<T>(kFrames)), inPtrs(Pointers(in)), outPtrs(Pointers(out))
  {
    inBus.numChannels = outBus.numChannels = kChannels;
    if constexpr (sizeof(T) == sizeof(double))
    {
      inBus.channelBuffers64 = inPtrs.data();
      outBus.channelBuffers64 = outPtrs.data();
    }
    else
    {
      inBus.channelBuffers32 = inPtrs.data();
      outBus.channelBuffers32 = outPtrs.data();
    }
    data.processMode = kRealtime;
    data.symbolicSampleSize = sizeof(T) == sizeof(double) ? kSample64 : kSample32;
    data.numSamples = kFrames;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = &changes;
  }
  std::vector<std::vector<T>> in, out;
  std::vector<T*> inPtrs, outPtrs;
  AudioBusBuffers inBus{}, outBus{};
  vst3host::HostParameterChanges changes;
  ProcessData data{};
};

void BM_ProcessBlockDirect(benchmark::State& state)
{
  Prepared p;
  auto in = Signal<double>();
  std::vector<std::vector<double>> out(kChannels, std::vector<double>(kFrames));
  auto inPtrs = Pointers(in), outPtrs = Pointers(out);
  for (auto _ : state)
  {
    p.plug->ProcessBlock(inPtrs.data(), outPtrs.data(), kFrames);
    benchmark::DoNotOptimize(out[0][0]);
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_ProcessBlockDirect);

// process() as a host calls it, with the block's parameter changes.
template <class T>
void BM_VST3Process(benchmark::State& state)
{
  Prepared p;
  HostBlock<T> block;
  int n = 0;
  for (auto _ : state)
  {
    FillChanges(block.changes, n++);
    p.plug->process(block.data);
    benchmark::DoNotOptimize(block.out[0][0]);
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK_TEMPLATE(BM_VST3Process, float);
BENCHMARK_TEMPLATE(BM_VST3Process, double);

// The parameter queues alone: blocks of no samples that only carry changes.
void BM_VST3ParameterChangesOnly(benchmark::State& state)
{
  Prepared p;
  HostBlock<float> block;
  block.data.numSamples = 0;
  int n = 0;
  for (auto _ : state)
  {
    FillChanges(block.changes, n++);
    p.plug->process(block.data);
  }
}
BENCHMARK(BM_VST3ParameterChangesOnly);
// What FillChanges(block) leaves each parameter at, set straight on an instance.
void ApplyLastPoints(IPlugVST3& plug, int block)
{
  const double a = (block % 16) / 15.0;
  for (int idx : {0, 4, 6, 20})
  {
    plug.GetParam(idx)->SetNormalized(a);
    plug.OnParamChange(idx);
  }
}

template <class T>
void BM_VST3AdapterOverhead(benchmark::State& state)
{
  using Clock = std::chrono::steady_clock;
  Prepared direct, hosted;
  auto in = Signal<double>();
  std::vector<std::vector<double>> out(kChannels, std::vector<double>(kFrames));
  auto inPtrs = Pointers(in), outPtrs = Pointers(out);
  HostBlock<T> block;
  double directNs = 0.0, hostedNs = 0.0;
  int n = 0;
  for (auto _ : state)
  {
    // The direct instance gets the block's parameter values outside the
    // timing, so both limiters do the same work and only the adapter differs.
    FillChanges(block.changes, n);
    ApplyLastPoints(*direct.plug, n);
    const auto t0 = Clock::now();
    direct.plug->ProcessBlock(inPtrs.data(), outPtrs.data(), kFrames);
    const auto t1 = Clock::now();
    FillChanges(block.changes, n++);
    hosted.plug->process(block.data);
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(out[0][0]);
    benchmark::DoNotOptimize(block.out[0][0]);
    directNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    hostedNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double blocks = static_cast<double>(state.iterations());
  state.counters["processblock_us"] = directNs / blocks / 1000.0;
  state.counters["vst3_process_us"] = hostedNs / blocks / 1000.0;
  state.counters["overhead_ratio"] = directNs > 0.0 ? (hostedNs - directNs) / directNs : 0.0;
}
BENCHMARK_TEMPLATE(BM_VST3AdapterOverhead, float);
BENCHMARK_TEMPLATE(BM_VST3AdapterOverhead, double);
} // namespace

BENCHMARK_MAIN();
