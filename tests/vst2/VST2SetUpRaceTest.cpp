// The built VST2 library under a host that changes the sample rate, block
// size and activation on one thread while its audio thread is inside the
// process calls. Every block must come out finite and silent or limited, the
// sanitizers must stay quiet, and after the race the latency in the header
// must be the one the audio has.

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <memory>

#include "../support/SetUpRace.h"
#include "VST2RawHarness.h"

using namespace vst2;
using namespace setuprace;

namespace
{
template <class T>
void Process(AEffect* e, T** in, T** out, int n)
{
  if constexpr (sizeof(T) == sizeof(float))
    e->processReplacing(e, in, out, n);
  else
    e->processDoubleReplacing(e, in, out, n);
}

void SetUpHost(VST2RawHarness& raw, float rate, intptr_t blockSize)
{
  raw.Dispatch(effMainsChanged, 0, 0);
  raw.Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
  raw.Dispatch(effSetBlockSize, 0, blockSize);
  raw.Dispatch(effMainsChanged, 0, 1);
}
} // namespace

// Rounds with a fresh instance each, so the buffers grow (and are
// reallocated) under the audio thread again in every round.
TEST(VST2SetUpConcurrency, SetUpRacingProcessing)
{
  Stats total;
  for (int round = 0; round < 8; ++round)
  {
    VST2RawHarness raw;
    ASSERT_NE(raw.Effect(), nullptr);
    AEffect* e = raw.Effect();
    SetUpHost(raw, 44100.f, 32);
    HostBuffers<float> f;
    HostBuffers<double> d;

    const Stats s = setuprace::Run(
      std::chrono::milliseconds(300), 100u + static_cast<uint32_t>(round),
      [&](std::mt19937& rng, Stats& stats) {
        const int n = RandomFrames(rng);
        if (rng() % 2)
        {
          f.Poison(n);
          Process(e, f.In(), f.Out(), n);
          CheckBlock(f, n, stats);
        }
        else
        {
          d.Poison(n);
          Process(e, d.In(), d.Out(), n);
          CheckBlock(d, n, stats);
        }
      },
      [&](std::mt19937& rng) {
        switch (rng() % 4)
        {
          case 0: raw.Dispatch(effSetSampleRate, 0, 0, nullptr, kRates[rng() % std::size(kRates)]); break;
          case 1: raw.Dispatch(effSetBlockSize, 0, 1 + static_cast<intptr_t>(rng() % 12000)); break;
          case 2: raw.Dispatch(effMainsChanged, 0, 0); break;
          default: raw.Dispatch(effMainsChanged, 0, 1); break;
        }
      });
    total.Add(s);

    // Whatever the race left behind, a set-up in every band reports the
    // latency the audio then has.
    ExpectReportedLatencyIsTheAudios<float>(
      [&](float rate) {
        SetUpHost(raw, rate, 512);
        return e->initialDelay;
      },
      [&](float** in, float** out, int n) { Process(e, in, out, n); });
  }
  Expect(total);
}

// Hosts answer a latency change by switching the plug-in off and on again
// from inside the notification. The set-up that caused it has let go of the
// processing by then, and the header already holds the new latency.
TEST(VST2SetUp, HostAnswersTheLatencyChangeWithASetUpOfItsOwn)
{
  VST2RawHarness raw;
  ASSERT_NE(raw.Effect(), nullptr);
  AEffect* e = raw.Effect();
  SetUpHost(raw, 48000.f, 512);
  int answered = 0;
  int delaySeen = -1;
  raw.mOnCall = [&](const VST2RawHarness::Call& call) {
    if (call.opcode != audioMasterIOChanged) return;
    ++answered;
    delaySeen = e->initialDelay;
    raw.Dispatch(effMainsChanged, 0, 0);
    raw.Dispatch(effMainsChanged, 0, 1);
  };
  auto done = std::async(std::launch::async, [&] { raw.Dispatch(effSetSampleRate, 0, 0, nullptr, 96000.f); });
  if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
  {
    ADD_FAILURE() << "the set-up waits on the host's answer to it";
    std::_Exit(1);
  }
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(delaySeen, 4880);
  const std::vector<int> arrival =
    ImpulseArrival<double>(6000, [&](double** in, double** out, int n) { Process(e, in, out, n); });
  EXPECT_EQ(arrival, std::vector<int>(kChannels, 4880));
}
