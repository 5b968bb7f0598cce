// The VST3 bundle under a host that calls setupProcessing, setActive and
// setProcessing on one thread while its audio thread is inside process().
// Every block must come out finite and silent or limited, the sanitizers
// must stay quiet, and after the race the latency the plug-in reports must be
// the one the audio has.

#include <cstdlib>
#include <future>

#include "../support/SetUpRace.h"
#include "VST3TestSupport.h"

using namespace vst3;
using namespace setuprace;

namespace
{
void SetUpHost(VST3HostedPlugin& p, double rate, int32 maxBlock, int32 sampleSize)
{
  p.Processor()->setProcessing(false);
  p.Component()->setActive(false);
  ProcessSetup setup{kRealtime, sampleSize, maxBlock, rate};
  p.Processor()->setupProcessing(setup);
  p.Component()->setActive(true);
  p.Processor()->setProcessing(true);
}
} // namespace

// Rounds with a fresh instance each, so the buffers grow (and are
// reallocated) under the audio thread again in every round.
TEST(VST3SetUpConcurrency, SetUpRacingProcessing)
{
  Stats total;
  for (int round = 0; round < 8; ++round)
  {
    auto plugin = vst3test::LoadBundle();
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(plugin->Prepare(44100.0, 32, kChannels));
    VST3HostedPlugin& p = *plugin;
    HostBuffers<float> f;
    HostBuffers<double> d;
    int refused = 0;

    const Stats s = setuprace::Run(
      std::chrono::milliseconds(300), 200u + static_cast<uint32_t>(round),
      [&](std::mt19937& rng, Stats& stats) {
        const int n = RandomFrames(rng);
        if (rng() % 2)
        {
          f.Poison(n);
          p.Process(f.In(), f.Out(), n);
          CheckBlock(f, n, stats);
        }
        else
        {
          d.Poison(n);
          p.Process(d.In(), d.Out(), n);
          CheckBlock(d, n, stats);
        }
      },
      [&](std::mt19937& rng) {
        tresult r = kResultOk;
        switch (rng() % 5)
        {
          case 0:
          {
            ProcessSetup setup{kRealtime, rng() % 2 ? kSample32 : kSample64, 1 + static_cast<int32>(rng() % 12000),
                               kRates[rng() % std::size(kRates)]};
            r = p.Processor()->setupProcessing(setup);
            break;
          }
          case 1: r = p.Component()->setActive(false); break;
          case 2: r = p.Component()->setActive(true); break;
          case 3: r = p.Processor()->setProcessing(false); break;
          default: r = p.Processor()->setProcessing(true); break;
        }
        // A set-up that meets a block waits for it; it is never dropped.
        if (r != kResultOk) ++refused;
      });
    EXPECT_EQ(refused, 0) << "of " << s.setUps << " set-up calls";
    total.Add(s);

    // Whatever the race left behind, a set-up in every band reports the
    // latency the audio then has.
    ExpectReportedLatencyIsTheAudios<float>(
      [&](float rate) {
        SetUpHost(p, rate, 512, kSample32);
        return p.LatencySamples();
      },
      [&](float** in, float** out, int n) { p.Process(in, out, n); });
  }
  Expect(total);
}

namespace
{
// Does what the interface asks of a host on a latency change: switch the
// component off and on again, from inside the notification.
struct ReactivatingHandler : vst3host::HostComponentHandler
{
  tresult restartComponent(int32 flags) override
  {
    HostComponentHandler::restartComponent(flags);
    if (!(flags & kLatencyChanged) || !mPlugin) return kResultOk;
    mLatencySeen = static_cast<int>(mPlugin->Processor()->getLatencySamples());
    mPlugin->Component()->setActive(false);
    mPlugin->Component()->setActive(true);
    return kResultOk;
  }
  VST3HostedPlugin* mPlugin = nullptr;
  int mLatencySeen = -1;
};
} // namespace

TEST(VST3SetUp, HostAnswersTheLatencyChangeWithASetUpOfItsOwn)
{
  ReactivatingHandler handler;
  auto plugin = vst3test::LoadBundle();
  ASSERT_TRUE(plugin);
  ASSERT_TRUE(plugin->Prepare(48000.0, 512, kChannels));
  VST3HostedPlugin& p = *plugin;
  handler.mPlugin = &p;
  p.Controller()->setComponentHandler(&handler);

  auto done = std::async(std::launch::async, [&] {
    p.Component()->setActive(false);
    ProcessSetup setup{kRealtime, kSample32, 512, 96000.0};
    return p.Processor()->setupProcessing(setup);
  });
  if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
  {
    ADD_FAILURE() << "the set-up waits on the host's answer to it";
    std::_Exit(1);
  }
  EXPECT_EQ(done.get(), kResultOk);
  EXPECT_TRUE(handler.Restarted(kLatencyChanged));
  EXPECT_EQ(handler.mLatencySeen, 4880);
  const std::vector<int> arrival =
    ImpulseArrival<float>(6000, [&](float** in, float** out, int n) { p.Process(in, out, n); });
  EXPECT_EQ(arrival, std::vector<int>(kChannels, 4880));
  p.Controller()->setComponentHandler(nullptr);
}
