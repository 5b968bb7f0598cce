// Threads as hosts use them: audio on one thread, host automation on another,
// editor edits, idle ticks and state save/restore on the main thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

#include "Members.h"
#include "TestSignals.h"

TEST(ProcessorConcurrency, ParameterChangesDuringProcessing)
{
  InProcessHost host(48000.0, 256);
  const Signal in = MusicLike(48000, 48000.0, 31u);
  std::atomic<bool> done{false};
  std::atomic<int> nonFinite{0};
  std::atomic<int> mainRounds{0};

  std::thread audio([&] {
    Signal out = MakeSignal(256);
    for (int block = 0; block < 400; ++block)
    {
      // Halfway, the main thread must have been at work (a loaded machine may
      // not have run it yet), so the threads really meet.
      if (block == 200)
      {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (mainRounds.load() < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
      }
      const int offset = (block * 256) % (48000 - 256);
      double* inPtrs[kNumChannels];
      double* outPtrs[kNumChannels];
      for (int c = 0; c < kNumChannels; ++c)
      {
        inPtrs[c] = const_cast<double*>(in[c].data()) + offset;
        outPtrs[c] = out[c].data();
      }
      host->SetChannelConnections(kInput, kNumChannels);
      host->SetChannelConnections(kOutput, block % 50 < 40 ? kNumChannels : 3);
      host->AttachBuffers(kInput, kNumChannels, inPtrs);
      host->AttachBuffers(kOutput, kNumChannels, outPtrs);
      host->ProcessBuffers(0.0, 256);
      // Host automation delivered on the audio thread, between blocks.
      host.SetParamNormalized(kDrive1 + block % 12, (block % 7) / 7.0);
      for (const auto& ch : out)
        for (double v : ch)
          if (!std::isfinite(v)) ++nonFinite;
    }
    done = true;
  });

  std::thread automation([&] {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> index(0, kNumParams - 1);
    std::uniform_real_distribution<double> norm(0.0, 1.0);
    while (!done) host.SetParamNormalized(index(rng), norm(rng));
  });

  // Main thread: editor edits, idle ticks, meters read as the editor does,
  // state saved and restored.
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> norm(0.0, 1.0);
  int meterReads = 0;
  int metersOutOfRange = 0;
  const auto mainThreadRound = [&] {
    host->SendParameterValueFromUI(kGain, norm(rng));
    host->SendParameterValueFromUI(kSolo3, norm(rng) < 0.5 ? 0.0 : 1.0);
    InProcessHost::TickIdle();
    if (host->mMetersReady.load(std::memory_order_relaxed))
    {
      ++meterReads;
      for (int c = 0; c < kNumChannels; ++c)
      {
        const float gain = host->mGainMeter[c].load(std::memory_order_relaxed);
        const float held = host->mHeldGainMeter[c].load(std::memory_order_relaxed);
        if (!(gain > 0.f && gain <= 1.f && held > 0.f && held <= 1.f)) ++metersOutOfRange;
      }
      host->mMetersReady.store(false, std::memory_order_relaxed);
    }
    const IByteChunk state = host.SaveState();
    host.RestoreState(state);
    ++mainRounds;
  };
  while (!done) mainThreadRound();
  audio.join();
  automation.join();
  EXPECT_EQ(nonFinite.load(), 0);
  EXPECT_GE(mainRounds.load(), 3) << "the main thread never ran while the audio thread did";
  for (int c = 0; c < kNumChannels; ++c)
  {
    EXPECT_GT(host->mGainMeter[c].load(), 0.f) << c;
    EXPECT_LE(host->mGainMeter[c].load(), 1.f) << c;
    EXPECT_GT(host->mHeldGainMeter[c].load(), 0.f) << c;
    EXPECT_LE(host->mHeldGainMeter[c].load(), 1.f) << c;
  }
  // Writers on several threads at once may leave a multi-member change half
  // made until the next change of those parameters. With the main thread the
  // only one left, its next round (edits, then a state restore) leaves every
  // member where the mapping puts it.
  mainThreadRound();
  EXPECT_GT(meterReads, 0); // the last block's meters, at the latest
  EXPECT_EQ(metersOutOfRange, 0) << "a meter left (0, 1]";
  ExpectMappingInvariants(host.Plug());
  for (int i = 0; i < kNumParams; ++i)
  {
    const IParam* param = host->GetParam(i);
    ASSERT_NE(param, nullptr);
    const double value = param->Value();
    EXPECT_TRUE(value >= param->GetMin() && value <= param->GetMax()) << i;
  }
}

TEST(ProcessorConcurrency, InstancesMadeOnSeveralThreads)
{
  std::vector<std::thread> threads;
  std::atomic<int> ok{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      InProcessHost host(44100.0 * (t + 1), 512);
      host.SetParam(kGain, t);
      const Signal out = host.Run(MusicLike(5000, 44100.0, static_cast<uint32_t>(t)), 512);
      if (host->GetLatency() == host->mLookAheadLen && std::isfinite(out[0][4999])) ++ok;
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(ok.load(), 4);
}
