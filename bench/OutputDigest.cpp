// Digests of what the plug-in produces over a table of cases, for comparing
// two builds bit for bit: run this program from each and diff the output.
// Cases: channel counts, sample-rate bands, block sizes, connection changes
// (short and long stretches unconnected), parameter changes, set-ups, and
// double- and single-precision hosts, on music-like, random and hostile
// (NaN, infinities, the largest floats, denormals) material, all through the
// platform's entry points as a host calls them.
//
// Each line: case name, then digests (64-bit FNV-1a) of the host's output
// buffers, of the published meters, of the limiter's state members after
// every block, and of the per-sample working members after every block.

#include <cfloat>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "TestSignals.h"

namespace
{
struct Digest
{
  uint64_t h = 1469598103934665603ull;
  void Add(const void* p, size_t n)
  {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Add(const T& v)
  {
    Add(&v, sizeof v);
  }
};

struct Digests
{
  Digest out, meters, state, work;
};

void AddBlockState(Digests& d, Halvorine& p)
{
  for (int c = 0; c < kNumChannels; ++c)
  {
    d.meters.Add(p.mGainMeter[c].load());
    d.meters.Add(p.mHeldGainMeter[c].load());
    d.meters.Add(p.mHoldCount[c].load());
    d.meters.Add(p.mOutputConnected[c].load());
    d.state.Add(p.mLimitGain[c]);
    d.state.Add(p.mPrevLimitGain[c]);
    d.state.Add(p.mPeak[c]);
    d.state.Add(p.mPrevSample[c]);
    d.state.Add(p.mSamplesSinceUpdate[c]);
    d.work.Add(p.mInSample[c]);
    d.work.Add(p.mOutSample[c]);
    d.work.Add(p.mDrySample[c]);
  }
  d.meters.Add(p.mMetersReady.load());
  p.mMetersReady.store(false);
  d.state.Add(p.mLookAheadPos);
}

void Print(const std::string& name, const Digests& d)
{
  std::printf("%-40s out=%016" PRIx64 " meters=%016" PRIx64 " state=%016" PRIx64 " work=%016" PRIx64 "\n", name.c_str(),
              d.out.h, d.meters.h, d.state.h, d.work.h);
}

using FloatSignal = std::vector<std::vector<float>>;

// Values a host may send: denormals, signed zeros, NaN, infinities, the
// largest floats (which overflow when driven), in music.
Signal Hostile(int n, double rate)
{
  Signal s = MusicLike(n, rate, 77u);
  const double specials[] = {1e-40,
                             -1e-40,
                             -0.0,
                             0.0,
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             FLT_MAX,
                             -FLT_MAX,
                             3e38,
                             1e300,
                             -1e-300};
  for (int c = 0; c < kNumChannels; ++c)
    for (int i = 0; i < n; ++i)
      if ((i + 41 * c) % 613 < 12) s[c][static_cast<size_t>(i)] = specials[(i + 41 * c) % 613];
  return s;
}

FloatSignal ToFloat(const Signal& s)
{
  FloatSignal f(s.size(), std::vector<float>(s[0].size()));
  for (size_t c = 0; c < s.size(); ++c)
    for (size_t i = 0; i < s[c].size(); ++i) f[c][i] = static_cast<float>(s[c][i]);
  return f;
}

// One host run: `before` may change parameters and connections before each
// block (it returns the block size and sets the connections it wants).
struct Run
{
  double rate;
  int hostBlockSize;
  bool single;
  const Signal* in;
  std::function<int(InProcessHost&, int blockIdx, int& nIn, int& nOut)> before;
};

Digests RunCase(const Run& run)
{
  InProcessHost host(run.rate, run.hostBlockSize);
  const int n = static_cast<int>((*run.in)[0].size());
  Signal out = MakeSignal(n);
  FloatSignal inF, outF;
  if (run.single)
  {
    inF = ToFloat(*run.in);
    outF = ToFloat(out);
  }
  Digests d;
  int nIn = kNumChannels, nOut = kNumChannels;
  for (int offset = 0, b = 0; offset < n; ++b)
  {
    const int size = std::min(n - offset, run.before(host, b, nIn, nOut));
    host.SetConnections(nIn, nOut);
    if (run.single)
      host.ProcessFloat(inF, outF, offset, size);
    else
      host.Process(*run.in, out, offset, size);
    for (int c = 0; c < nOut; ++c)
    {
      if (run.single)
        d.out.Add(outF[c].data() + offset, sizeof(float) * static_cast<size_t>(size));
      else
        d.out.Add(out[c].data() + offset, sizeof(double) * static_cast<size_t>(size));
    }
    AddBlockState(d, host.Plug());
    offset += size;
  }
  return d;
}

// Random parameter changes and connection changes between blocks of random
// size, with stretches of every connection count both shorter and longer
// than the look-ahead.
std::function<int(InProcessHost&, int, int&, int&)> Wandering(uint32_t seed, int maxBlock)
{
  auto rng = std::make_shared<std::mt19937>(seed);
  return [rng, maxBlock](InProcessHost& host, int, int& nIn, int& nOut) {
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    if (uni(*rng) < 0.3)
    {
      const int changes = 1 + static_cast<int>(uni(*rng) * 4);
      for (int k = 0; k < changes; ++k)
      {
        const int idx = static_cast<int>(uni(*rng) * kNumParams);
        const bool isSwitch = idx == kBypass || idx >= kSolo1;
        host.SetParamNormalized(idx, isSwitch ? (uni(*rng) < 0.15 ? 1.0 : 0.0) : uni(*rng));
      }
    }
    if (uni(*rng) < 0.04)
    {
      const int choices[][2] = {{12, 12}, {12, 12}, {1, 1}, {2, 2}, {6, 6}, {0, 0}, {9, 9}, {12, 2}, {2, 12}, {0, 12}};
      const int pick = static_cast<int>(uni(*rng) * 10);
      nIn = choices[pick][0];
      nOut = choices[pick][1];
    }
    if (uni(*rng) < 0.01) host.SetUp(host->GetSampleRate(), host->GetBlockSize());
    return uni(*rng) < 0.4 ? 1 + static_cast<int>(uni(*rng) * 16) : 1 + static_cast<int>(uni(*rng) * maxBlock);
  };
}
} // namespace

int main()
{
  for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
  {
    const std::string r = std::to_string(static_cast<int>(rate));
    const int frames = static_cast<int>(rate * 1.5);
    const Signal music = MusicLike(frames, rate, 5u, 3.0);

    // Fixed connections at the usual block sizes.
    for (int channels : {1, 2, 6, 12})
      for (int block : {64, 256, 512, 1024})
      {
        const Run run{rate, block, false, &music, [=](InProcessHost&, int, int& nIn, int& nOut) {
                        nIn = nOut = channels;
                        return block;
                      }};
        Print("fixed/" + r + "/" + std::to_string(channels) + "ch/" + std::to_string(block), RunCase(run));
      }

    // Connections, parameters and block sizes wandering, on long material.
    const int longFrames = static_cast<int>(rate * 6.0);
    const Signal longMusic = MusicLike(longFrames, rate, 6u, 3.0);
    const Signal random = RandomSignal(longFrames, 7u);
    const Signal hostile = Hostile(frames, rate);
    for (bool single : {false, true})
    {
      const std::string p = single ? "/float" : "/double";
      Print("wander/music/" + r + p, RunCase({rate, 4096, single, &longMusic, Wandering(11u, 4096)}));
      Print("wander/random/" + r + p, RunCase({rate, 4096, single, &random, Wandering(12u, 4096)}));
      Print("wander/small/" + r + p, RunCase({rate, 256, single, &longMusic, Wandering(13u, 300)}));
      Print("wander/hostile/" + r + p, RunCase({rate, 1024, single, &hostile, Wandering(14u, 1024)}));
    }
  }

  // A set-up at another band in the middle of a run, connections changing.
  {
    const Signal music = MusicLike(200000, 96000.0, 8u, 3.0);
    const Run run{96000.0, 512, false, &music, [](InProcessHost& host, int b, int& nIn, int& nOut) {
                    if (b == 100) host.SetUp(192000.0, 512);
                    if (b == 200) host.SetUp(48000.0, 512);
                    nIn = nOut = (b / 30) % 2 ? 2 : 12;
                    return 512;
                  }};
    Print("bands-change", RunCase(run));
  }
  return 0;
}
