#pragma once
// Test host: drives one plug-in instance in-process the way a host does, through
// the platform's entry points: MakePlug, sample rate and block size, reset and
// activation, ProcessBuffers with the host's own buffers (connected or not,
// in place or not, double or single precision), parameter changes, state
// save and restore, and the idle timer.

#include <memory>
#include <vector>

#include "Halvorine.h"
#include "core/Timer.h"

using Signal = std::vector<std::vector<double>>; // [channel][frame]

inline Signal MakeSignal(int nFrames, double value = 0.0)
{
  return Signal(kNumChannels, std::vector<double>(static_cast<size_t>(nFrames), value));
}

// First frame at which any channel is not zero, or -1.
inline int FirstNonZero(const Signal& s)
{
  const int n = static_cast<int>(s[0].size());
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < kNumChannels; ++c)
      if (s[c][static_cast<size_t>(i)] != 0.0) return i;
  return -1;
}

class InProcessHost
{
public:
  explicit InProcessHost(double sampleRate = 48000.0, int blockSize = 4096)
      : mPlug(static_cast<Halvorine*>(MakePlug(InstanceInfo{})))
  {
    SetUp(sampleRate, blockSize);
  }
  // No set-up: the instance as the factory made it.
  struct Unprepared
  {};
  explicit InProcessHost(Unprepared) : mPlug(static_cast<Halvorine*>(MakePlug(InstanceInfo{}))) {}

  InProcessHost(const InProcessHost&) = delete;
  InProcessHost& operator=(const InProcessHost&) = delete;

  Halvorine& Plug() { return *mPlug; }
  Halvorine* operator->() { return mPlug.get(); }

  // A host's set-up call: rate and block size stored, then the reset hook.
  void SetUp(double sampleRate, int blockSize)
  {
    mPlug->SetSampleRate(sampleRate);
    mPlug->SetBlockSize(blockSize);
    mPlug->OnReset();
  }
  void Activate(bool active) { mPlug->OnActivate(active); }

  // Channels [0, n) of each side are the host's; the rest are not supplied.
  void SetConnections(int nIn, int nOut)
  {
    mNIn = nIn;
    mNOut = nOut;
  }

  // A host parameter change in the plug-in's units: stored, then the hook.
  void SetParam(int idx, double value)
  {
    mPlug->GetParam(idx)->Set(value);
    mPlug->OnParamChange(idx, kSourceHost);
  }
  void SetParamNormalized(int idx, double normalized)
  {
    mPlug->GetParam(idx)->SetNormalized(normalized);
    mPlug->OnParamChange(idx, kSourceHost);
  }

  // One host call of nFrames frames starting at frame offset of in and out.
  void Process(const Signal& in, Signal& out, int offset, int nFrames)
  {
    double* inPtrs[kNumChannels] = {};
    double* outPtrs[kNumChannels] = {};
    for (int c = 0; c < kNumChannels; ++c)
    {
      inPtrs[c] = const_cast<double*>(in[c].data()) + offset;
      outPtrs[c] = out[c].data() + offset;
    }
    Run(inPtrs, outPtrs, nFrames);
  }
  // Host buffers that are both input and output.
  void ProcessInPlace(Signal& io, int offset, int nFrames)
  {
    double* ptrs[kNumChannels] = {};
    for (int c = 0; c < kNumChannels; ++c) ptrs[c] = io[c].data() + offset;
    Run(ptrs, ptrs, nFrames);
  }
  // A host that works in single precision.
  void ProcessFloat(std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out, int offset, int nFrames)
  {
    float* inPtrs[kNumChannels] = {};
    float* outPtrs[kNumChannels] = {};
    for (int c = 0; c < kNumChannels; ++c)
    {
      inPtrs[c] = in[c].data() + offset;
      outPtrs[c] = out[c].data() + offset;
    }
    Attach(mNIn, mNOut);
    mPlug->AttachBuffers(kInput, mNIn, inPtrs);
    mPlug->AttachBuffers(kOutput, mNOut, outPtrs);
    mPlug->ProcessBuffers(0.f, nFrames);
  }

  // The host bypasses the plug-in: the platform passes the input through.
  void PassThrough(const Signal& in, Signal& out, int nFrames)
  {
    double* inPtrs[kNumChannels] = {};
    double* outPtrs[kNumChannels] = {};
    for (int c = 0; c < kNumChannels; ++c)
    {
      inPtrs[c] = const_cast<double*>(in[c].data());
      outPtrs[c] = out[c].data();
    }
    Attach(mNIn, mNOut);
    mPlug->AttachBuffers(kInput, mNIn, inPtrs);
    mPlug->AttachBuffers(kOutput, mNOut, outPtrs);
    mPlug->PassThroughBuffers(0.0, nFrames);
  }

  // The whole signal in host calls of blockSize frames (the last may be shorter).
  Signal Run(const Signal& in, int blockSize)
  {
    const int n = static_cast<int>(in[0].size());
    Signal out = MakeSignal(n);
    for (int offset = 0; offset < n; offset += blockSize) Process(in, out, offset, std::min(blockSize, n - offset));
    return out;
  }

  IByteChunk SaveState() const
  {
    IByteChunk chunk;
    mPlug->SerializeState(chunk);
    return chunk;
  }
  int RestoreState(const IByteChunk& chunk) { return mPlug->UnserializeState(chunk, 0); }

  static void TickIdle() { TimerQueue::FireAll(); }

private:
  void Attach(int nIn, int nOut)
  {
    mPlug->SetChannelConnections(kInput, nIn);
    mPlug->SetChannelConnections(kOutput, nOut);
  }
  void Run(double** inPtrs, double** outPtrs, int nFrames)
  {
    Attach(mNIn, mNOut);
    mPlug->AttachBuffers(kInput, mNIn, inPtrs);
    mPlug->AttachBuffers(kOutput, mNOut, outPtrs);
    mPlug->ProcessBuffers(0.0, nFrames);
  }

  std::unique_ptr<Halvorine> mPlug;
  int mNIn = kNumChannels;
  int mNOut = kNumChannels;
};
