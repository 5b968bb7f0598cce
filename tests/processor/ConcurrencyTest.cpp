// Threads as hosts use them: audio on one thread, host automation on another,
// editor edits, idle ticks and state save/restore on the main thread.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

#include "TestSignals.h"

TEST(ProcessorConcurrency, ParameterChangesDuringProcessing)
{
  InProcessHost host(48000.0, 256);
  const Signal in = MusicLike(48000, 48000.0, 31u);
  std::atomic<bool> done{false};
  std::atomic<int> nonFinite{0};

  std::thread audio([&] {
    Signal out = MakeSignal(256);
    for (int block = 0; block < 400; ++block)
    {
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
  float meterSum = 0.f;
  while (!done)
  {
    host->SendParameterValueFromUI(kGain, norm(rng));
    host->SendParameterValueFromUI(kSolo3, norm(rng) < 0.5 ? 0.0 : 1.0);
    InProcessHost::TickIdle();
    if (host->mMetersReady.load(std::memory_order_relaxed))
    {
      for (int c = 0; c < kNumChannels; ++c)
        meterSum += host->mGainMeter[c].load(std::memory_order_relaxed) +
                    host->mHeldGainMeter[c].load(std::memory_order_relaxed) +
                    (host->mOutputConnected[c].load(std::memory_order_relaxed) ? 1.f : 0.f) +
                    (host->mAudible[c].load(std::memory_order_relaxed) ? 1.f : 0.f);
      host->mMetersReady.store(false, std::memory_order_relaxed);
    }
    const IByteChunk state = host.SaveState();
    host.RestoreState(state);
  }
  audio.join();
  automation.join();
  EXPECT_EQ(nonFinite.load(), 0);
  EXPECT_TRUE(std::isfinite(meterSum));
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
