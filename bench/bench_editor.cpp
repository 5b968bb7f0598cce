// The editor's costs, with the real layout, images and font (VST3 build,
// off-screen surface). Goals:
//  - OnIdle with an open editor and all 36 indicators changing: at most
//    20 us a tick and no allocation; editor closed or flag low: under 1 us;
//  - a frame in which all 36 indicators and all 28 knobs and sliders change:
//    at most 2 ms at draw scale 1.0 and 1.5; an unchanged frame draws nothing;
//  - opening: at most 150 ms the first time in a process (decoding the
//    strips), 20 ms later; a corner-resizer step to a new scale 60 ms.
// BM_FirstOpening must run first (it is registered first): it alone sees the
// images undecoded. Its counters give the memory the opened editor holds.
// BM_FirstResizeStep, second, sees the first step away from scale 1 half a
// second after the first picture (the whole images decode in the background
// meanwhile); BM_FirstResizeStepAtOnce, run alone in a process
// (--benchmark_filter=AtOnce), the same step right after the first picture.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "AllocationCounter.h"
#include "Halvorine.h"
#include "HalvorineEditor.h"
#include "IBitmap.h"
#include "IGraphics.h"
#include "IGraphicsResources.h"

namespace
{
constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

std::unique_ptr<Halvorine> MakeInstance()
{
  static bool sPaths = [] {
    IGraphicsResources::AddSearchPath(HALVORINE_RESOURCE_DIR);
    return true;
  }();
  (void)sPaths;
  return std::unique_ptr<Halvorine>(static_cast<Halvorine*>(MakePlug(InstanceInfo{})));
}

// Gains of 0.1 to 10 dB of attenuation in steps of 0.1 dB, worked out once.
struct GainTable
{
  float gain[100];
  GainTable()
  {
    for (int i = 0; i < 100; ++i) gain[i] = std::pow(10.f, -0.1f * static_cast<float>(i + 1) / 20.f);
  }
};

// What a block publishes, chosen so that every indicator shows a new frame
// on every call (the LEDs toggle).
void Publish(Halvorine& plug, int tick)
{
  static const GainTable sTable;
  for (int c = 0; c < kNumChannels; ++c)
  {
    const int i = (tick * 7 + c * 13) % 90;
    plug.mGainMeter[c].store(sTable.gain[i], kRelaxed);
    plug.mHeldGainMeter[c].store(sTable.gain[i + 10], kRelaxed);
    plug.mOutputConnected[c].store((tick + c) % 2 == 0, kRelaxed);
  }
  plug.mMetersReady.store(true, kRelaxed);
}

void BM_FirstOpening(benchmark::State& state)
{
  auto plug = MakeInstance();
  for (auto _ : state)
  {
    IGraphics* g = plug->CreateGraphics();
    g->OnFrame(); // waits for the images
  }
  state.counters["images"] = BitmapCache::Size();
  state.counters["image_MB"] = double(BitmapCache::MemoryBytes()) / (1024.0 * 1024.0);
  // What the background decoding of the whole images, which the next frame
  // starts, then adds.
  plug->GetUI()->OnFrame();
  BitmapCache::WaitForDecoding();
  state.counters["image_MB_later"] = double(BitmapCache::MemoryBytes()) / (1024.0 * 1024.0);
  plug->DestroyGraphics();
}
BENCHMARK(BM_FirstOpening)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first step away from scale 1 in a process draws from the whole images
// (scale 1 draws from their halved copies): registered second.
void FirstResizeStep(benchmark::State& state, int msOpenBefore)
{
  auto plug = MakeInstance();
  IGraphics* g = plug->CreateGraphics();
  g->OnFrame();
  // The editor stands open, redrawn at 60 frames a second, before the drag.
  for (int ms = 0; ms < msOpenBefore; ms += 16)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    g->OnFrame();
  }
  for (auto _ : state)
  {
    g->Resize(700, 470, 1.2f);
    g->OnFrame();
  }
  BitmapCache::WaitForDecoding();
  state.counters["image_MB"] = double(BitmapCache::MemoryBytes()) / (1024.0 * 1024.0);
  plug->DestroyGraphics();
}

void BM_FirstResizeStep(benchmark::State& state) { FirstResizeStep(state, 500); }
BENCHMARK(BM_FirstResizeStep)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstResizeStepAtOnce(benchmark::State& state)
{
  if (BitmapCache::Size() != 0)
  {
    state.SkipWithError("needs a process of its own: --benchmark_filter=AtOnce");
    for (auto _ : state)
    {}
    return;
  }
  FirstResizeStep(state, 0);
}
BENCHMARK(BM_FirstResizeStepAtOnce)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LaterOpening(benchmark::State& state)
{
  auto plug = MakeInstance();
  for (auto _ : state)
  {
    IGraphics* g = plug->CreateGraphics();
    g->OnFrame();
    state.PauseTiming();
    plug->DestroyGraphics();
    state.ResumeTiming();
  }
  state.counters["image_MB"] = double(BitmapCache::MemoryBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LaterOpening)->Unit(benchmark::kMillisecond)->UseRealTime();

// A drag of the corner resizer: each step a scale not drawn before (the
// cache keeps two), then the frame at that scale.
void BM_ResizeStep(benchmark::State& state)
{
  auto plug = MakeInstance();
  IGraphics* g = plug->CreateGraphics();
  g->OnFrame();
  int step = 0;
  for (auto _ : state)
  {
    const float scale = 0.7f + 0.01f * static_cast<float>(step++ % 80);
    g->Resize(700, 470, scale);
    g->OnFrame();
  }
  state.counters["image_MB"] = double(BitmapCache::MemoryBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ResizeStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OnIdleAllIndicatorsChange(benchmark::State& state)
{
  auto plug = MakeInstance();
  plug->CreateGraphics()->OnFrame();
  int tick = 0;
  int64_t allocations = 0;
  for (auto _ : state)
  {
    Publish(*plug, ++tick);
    AllocationCounter::Start();
    plug->OnIdle();
    allocations += AllocationCounter::Stop();
  }
  state.counters["allocations"] = double(allocations);
}
BENCHMARK(BM_OnIdleAllIndicatorsChange)->Unit(benchmark::kMicrosecond);

// Closed: the flag stays raised and nothing is read.
void BM_OnIdleEditorClosed(benchmark::State& state)
{
  auto plug = MakeInstance();
  Publish(*plug, 1);
  for (auto _ : state) plug->OnIdle();
}
BENCHMARK(BM_OnIdleEditorClosed);

void BM_OnIdleFlagLow(benchmark::State& state)
{
  auto plug = MakeInstance();
  plug->CreateGraphics()->OnFrame();
  for (auto _ : state) plug->OnIdle();
}
BENCHMARK(BM_OnIdleFlagLow);

// All 36 indicators and the 28 knobs and sliders move, then one frame.
void BM_FrameAllChange(benchmark::State& state)
{
  auto plug = MakeInstance();
  IGraphics* g = plug->CreateGraphics();
  g->Resize(700, 470, float(state.range(0)) / 100.f);
  g->OnFrame();
  int tick = 0;
  int64_t regions = 0;
  IRECTList drawn;
  for (auto _ : state)
  {
    ++tick;
    Publish(*plug, tick);
    plug->OnIdle();
    for (int i : {int(kCeiling), int(kGain), int(kRelease), int(kOutTrim)})
      plug->SendParameterValueFromDelegate(i, double((tick * 3 + i * 11) % 100) / 100.0, true);
    for (int i = kDrive1; i <= kCTrim12; ++i)
      plug->SendParameterValueFromDelegate(i, double((tick * 7 + i * 5) % 100) / 100.0, true);
    g->OnFrame(drawn);
    regions += drawn.Size();
  }
  state.counters["regions"] = benchmark::Counter(double(regions), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameAllChange)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);

void BM_FrameNothingChanged(benchmark::State& state)
{
  auto plug = MakeInstance();
  IGraphics* g = plug->CreateGraphics();
  g->OnFrame();
  Publish(*plug, 1);
  plug->OnIdle();
  g->OnFrame();
  int64_t regions = 0;
  IRECTList drawn;
  for (auto _ : state)
  {
    plug->OnIdle();
    g->OnFrame(drawn);
    regions += drawn.Size();
  }
  state.counters["regions"] = benchmark::Counter(double(regions), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameNothingChanged)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
