#pragma once
// A host that sends its set-up calls (sample rate, block size, activation) on
// one thread while its audio thread keeps processing, as some hosts do
// against the format's rules. Each adapter's test plugs its own calls in;
// this file runs the two threads, makes the loud test signal and checks
// every block: finite, and either silent or limited to the ceiling in force.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace setuprace
{
constexpr int kChannels = 12;
// Largest block the audio thread sends: past every internal block size, so
// long blocks are split while set-ups change the size under them.
constexpr int kMaxFrames = 9000;
// The default ceiling, -2 dB, with room for single-precision rounding.
inline double CeilingLimit() { return std::pow(10.0, -2.0 / 20.0) * (1.0 + 1e-5); }
// One rate in every band and on both sides of each band's edge.
constexpr float kRates[] = {22050.f, 44100.f, 48000.f, 88199.f, 88200.f, 96000.f, 176400.f, 192000.f, 384000.f};

// A random block length: mostly ordinary sizes, now and then empty or long.
inline int RandomFrames(std::mt19937& rng)
{
  const uint32_t kind = rng() % 16;
  if (kind == 0) return 0;
  if (kind == 1) return 1 + static_cast<int>(rng() % kMaxFrames);
  return 1 + static_cast<int>(rng() % 1024);
}

// Twelve channels of host buffers with the test signal: a sine per channel
// at four times full scale, so the limiter works on every block.
template <class T>
struct HostBuffers
{
  HostBuffers() : in(kChannels, std::vector<T>(kMaxFrames)), out(kChannels, std::vector<T>(kMaxFrames))
  {
    for (int c = 0; c < kChannels; ++c)
    {
      for (int i = 0; i < kMaxFrames; ++i) in[c][i] = static_cast<T>(4.0 * std::sin(0.013 * (c + 1) * i + c));
      inPtrs.push_back(in[c].data());
      outPtrs.push_back(out[c].data());
    }
  }
  T** In() { return inPtrs.data(); }
  T** Out() { return outPtrs.data(); }
  // Garbage the plug-in must overwrite.
  void Poison(int n)
  {
    for (auto& ch : out) std::fill(ch.begin(), ch.begin() + n, static_cast<T>(1e6));
  }
  std::vector<std::vector<T>> in, out;
  std::vector<T*> inPtrs, outPtrs;
};

struct Stats
{
  long blocks = 0;
  long silentBlocks = 0;  // every output sample 0
  long limitedBlocks = 0; // something through, all of it at or below the ceiling
  long badBlocks = 0;     // non-finite, above the ceiling, or not written
  long setUps = 0;
  double worst = 0.0;

  void Add(const Stats& s)
  {
    blocks += s.blocks;
    silentBlocks += s.silentBlocks;
    limitedBlocks += s.limitedBlocks;
    badBlocks += s.badBlocks;
    setUps += s.setUps;
    worst = std::max(worst, s.worst);
  }
};

// Classifies one processed block of n frames.
template <class T>
void CheckBlock(HostBuffers<T>& b, int n, Stats& s)
{
  bool silent = true, bad = false;
  for (int c = 0; c < kChannels; ++c)
    for (int i = 0; i < n; ++i)
    {
      const double v = static_cast<double>(b.out[c][i]);
      if (!std::isfinite(v) || std::fabs(v) > CeilingLimit())
        bad = true;
      else if (v != 0.0)
        silent = false;
      if (std::isfinite(v)) s.worst = std::max(s.worst, std::fabs(v));
    }
  ++s.blocks;
  if (bad)
    ++s.badBlocks;
  else if (silent)
    ++s.silentBlocks;
  else
    ++s.limitedBlocks;
}

// Runs processBlock(rng, stats) on an audio thread and setUp(rng) on this one
// for the given time; both are called in a loop.
template <class ProcessFn, class SetUpFn>
Stats Run(std::chrono::milliseconds duration, uint32_t seed, ProcessFn processBlock, SetUpFn setUp)
{
  Stats stats;
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::mt19937 rng(seed);
    while (!stop.load(std::memory_order_relaxed)) processBlock(rng, stats);
  });
  std::mt19937 rng(seed + 1);
  const auto end = std::chrono::steady_clock::now() + duration;
  long setUps = 0;
  while (std::chrono::steady_clock::now() < end)
  {
    setUp(rng);
    ++setUps;
    // Bursts of set-ups, short pauses, and now and then a longer one in
    // which blocks get past the look-ahead even on a slow (sanitized) build.
    const uint32_t pause = rng() % 8;
    if (pause == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    else if (pause < 4)
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 400));
  }
  stop.store(true);
  audio.join();
  stats.setUps = setUps;
  return stats;
}

inline void Expect(const Stats& s)
{
  EXPECT_EQ(s.badBlocks, 0) << "worst sample " << s.worst << " of " << s.blocks << " blocks";
  EXPECT_GT(s.limitedBlocks, 0) << "the audio thread got through now and then";
  EXPECT_GT(s.setUps, 0);
  std::printf("blocks %ld (limited %ld, silent %ld, bad %ld), set-ups %ld, worst |sample| %.6f\n", s.blocks,
              s.limitedBlocks, s.silentBlocks, s.badBlocks, s.setUps, s.worst);
}

// Sends an impulse of 0.5 (below the ceiling: the limiter leaves it alone)
// on every channel at frame 0, then silence, through process(in, out, n) in
// blocks of 512, and returns per channel the frame at which it comes out
// (-1 if not within maxFrames).
template <class T, class ProcessFn>
std::vector<int> ImpulseArrival(int maxFrames, ProcessFn process)
{
  constexpr int kBlock = 512;
  std::vector<std::vector<T>> in(kChannels, std::vector<T>(kBlock)), out(kChannels, std::vector<T>(kBlock));
  std::vector<T*> inPtrs, outPtrs;
  for (int c = 0; c < kChannels; ++c)
  {
    inPtrs.push_back(in[c].data());
    outPtrs.push_back(out[c].data());
  }
  std::vector<int> arrival(kChannels, -1);
  for (int start = 0; start < maxFrames; start += kBlock)
  {
    for (int c = 0; c < kChannels; ++c)
    {
      std::fill(in[c].begin(), in[c].end(), T(0));
      if (start == 0) in[c][0] = T(0.5);
    }
    process(inPtrs.data(), outPtrs.data(), kBlock);
    for (int c = 0; c < kChannels; ++c)
      for (int i = 0; i < kBlock && arrival[c] < 0; ++i)
        if (out[c][i] != T(0)) arrival[c] = start + i;
  }
  return arrival;
}

// A set-up in every band, each followed by an impulse: the latency reported
// (what setUp(rate) answers) must be the one the audio has.
template <class T, class SetUpFn, class ProcessFn>
void ExpectReportedLatencyIsTheAudios(SetUpFn setUp, ProcessFn process)
{
  for (float rate : kRates)
  {
    const int latency = setUp(rate);
    EXPECT_EQ(ImpulseArrival<T>(latency + 1024, process), std::vector<int>(kChannels, latency)) << "rate " << rate;
  }
}
} // namespace setuprace
