// The AAX build under a host that runs the effect initialisation (sample-rate
// set-up) again on one thread while its render thread is inside the render
// call, where long buffers also set the processor up again. Every block must
// come out finite and silent or limited, the sanitizers must stay quiet, and
// after the race the latency told to the host must be the one the audio has.

#include <gtest/gtest.h>

#include <memory>

#include "../support/SetUpRace.h"
#include "AAXTestSupport.h"
#include "aax/AAXDescription.h"
#include "aax/IPlugAAX.h"

using namespace aax;
using namespace setuprace;

// Rounds with a fresh instance each, so the buffers grow (and are
// reallocated) under the render thread again in every round.
TEST(AAXSetUpConcurrency, InitialisationRacingRendering)
{
  Stats total;
  for (int round = 0; round < 8; ++round)
  {
    FakeController host;
    host.mRate = 44100.f;
    std::unique_ptr<IPlugAAX> plug(static_cast<IPlugAAX*>(CreateEffectParameters()));
    ASSERT_TRUE(plug);
    ASSERT_EQ(plug->Initialize(&host), kSuccess);
    HostBuffers<float> f;

    const Stats s = setuprace::Run(
      std::chrono::milliseconds(300), 300u + static_cast<uint32_t>(round),
      [&](std::mt19937& rng, Stats& stats) {
        const int n = RandomFrames(rng);
        f.Poison(n);
        plug->RenderAudio(f.In(), kChannels, f.Out(), kChannels, n);
        CheckBlock(f, n, stats);
      },
      [&](std::mt19937& rng) {
        host.mRate = kRates[rng() % std::size(kRates)];
        EXPECT_EQ(plug->Initialize(&host), kSuccess);
      });
    total.Add(s);

    // Whatever the race left behind, an initialisation in every band tells
    // the host the latency the audio then has.
    ExpectReportedLatencyIsTheAudios<float>(
      [&](float rate) {
        host.mRate = rate;
        EXPECT_EQ(plug->Initialize(&host), kSuccess);
        EXPECT_EQ(host.mLatencies.back(), plug->GetSignalLatency());
        return plug->GetSignalLatency();
      },
      [&](float** in, float** out, int n) { plug->RenderAudio(in, kChannels, out, kChannels, n); });
  }
  Expect(total);
}
