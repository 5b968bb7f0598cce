#pragma once
// The shapes the ProcessBlock benchmarks run (connected channels, sample
// rate, block size), the host they run in and the floor case they are set
// beside. Shared by the Google Benchmark and the callgrind driver, so both
// measure the same work.
//
// The host connects the first `channels` inputs and outputs, as a host of a
// mono, stereo or 5.1 track does: the other channels read the platform's
// silent scratch input and write its scratch output, exactly the pointers the
// platform hands ProcessBlock for them. ProcessBlock is called directly, so
// the figures are the plug-in's own, without the platform's buffer handling.

#include <map>
#include <memory>
#include <vector>

#include "Halvorine.h"
#include "MusicLike.h"

namespace bench
{
struct Shape
{
  int channels; // connected inputs and outputs, from channel 1
  double rate;
  int block;
};

constexpr int kChannelCounts[] = {1, 2, 6, 12};
constexpr double kRates[] = {48000.0, 96000.0, 192000.0};
constexpr int kBlockSizes[] = {64, 128, 256, 512, 1024};

inline int LookAheadFor(double rate)
{
  return rate >= 176400.0 ? kLookAheadLong : rate >= 88200.0 ? kLookAheadMedium : kLookAheadShort;
}

using Buffers = std::vector<std::vector<double>>;

// The music-like programme on all twelve channels at the rate, played in a
// loop: 4096 frames (every block size divides it). A host hands a plug-in
// buffers that the previous stage has just written; 4096 frames of 12
// channels (384 KiB) stay in the core's cache the same way. A programme of
// seconds would stream its input from main memory, and the benchmark would
// time that (and whatever else the machine is doing to memory), four times
// as much of it at 192 kHz as at 48 kHz if it lasted as long at each band.
constexpr int kProgrammeFrames = 4 * 1024;
// Frames a host runs before it is timed or counted, so that the limiter has
// settled (at least four look-ahead lengths at every band), and frames the
// callgrind driver counts.
constexpr int kSettleFrames = 48 * 1024;
constexpr int kCountedFrames = 96 * 1024;

inline const Buffers& Programme(double rate)
{
  static std::map<double, Buffers> cache;
  auto it = cache.find(rate);
  if (it == cache.end()) it = cache.emplace(rate, MakeMusicLike(kNumChannels, kProgrammeFrames, rate, 1234u)).first;
  return it->second;
}

// One instance set up for the shape, with the host's buffers.
class Host
{
public:
  explicit Host(const Shape& shape) : mShape(shape), mPlug(static_cast<Halvorine*>(MakePlug(InstanceInfo{})))
  {
    mPlug->SetSampleRate(shape.rate);
    mPlug->SetBlockSize(shape.block);
    mPlug->OnReset();
    mPlug->SetChannelConnections(kInput, shape.channels);
    mPlug->SetChannelConnections(kOutput, shape.channels);
    mOut.assign(static_cast<size_t>(shape.channels), std::vector<double>(static_cast<size_t>(shape.block)));
    for (int c = 0; c < kNumChannels; ++c)
    {
      const bool connected = c < shape.channels;
      mIn[c] = mPlug->GetChannelData(kInput, c)->mScratch;
      mOutPtrs[c] = connected ? mOut[static_cast<size_t>(c)].data() : mPlug->GetChannelData(kOutput, c)->mScratch;
    }
  }

  Halvorine& Plug() { return *mPlug; }

  // The next block of the programme on the connected inputs.
  void Next()
  {
    const Buffers& s = Programme(mShape.rate);
    for (int c = 0; c < mShape.channels; ++c) mIn[c] = const_cast<double*>(s[static_cast<size_t>(c)].data()) + mOffset;
    mOffset = (mOffset + mShape.block) % kProgrammeFrames;
  }
  void Process() { mPlug->ProcessBlock(mIn, mOutPtrs, mShape.block); }
  void Settle()
  {
    for (int i = 0; i < kSettleFrames / mShape.block; ++i)
    {
      Next();
      Process();
    }
  }

  double** In() { return mIn; }
  double** Out() { return mOutPtrs; }

private:
  Shape mShape;
  std::unique_ptr<Halvorine> mPlug;
  Buffers mOut;
  double* mIn[kNumChannels] = {};
  double* mOutPtrs[kNumChannels] = {};
  int mOffset = 0;
};

// The least a look-ahead delay with a gain can do for the connected
// channels: each sample goes through a ring of the band's look-ahead length
// and leaves it times one gain.
struct FloorRing
{
  explicit FloorRing(const Shape& shape) : mShape(shape), mLen(LookAheadFor(shape.rate))
  {
    for (int c = 0; c < shape.channels; ++c) mRing[c].assign(static_cast<size_t>(mLen), 0.f);
  }
  void Process(double** in, double** out)
  {
    for (int i = 0; i < mShape.block; ++i)
    {
      mPos = mPos > 0 ? mPos - 1 : mLen - 1;
      for (int c = 0; c < mShape.channels; ++c)
      {
        float* r = mRing[c].data();
        const float leaving = r[mPos];
        r[mPos] = static_cast<float>(in[c][i]);
        out[c][i] = static_cast<double>(leaving * mGain);
      }
    }
  }

  Shape mShape;
  int mLen;
  std::vector<float> mRing[kNumChannels];
  int mPos = 0;
  float mGain = 0.7f;
};
} // namespace bench
