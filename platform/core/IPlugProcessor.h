#pragma once
// The audio half of the plug-in base: sample rate, block size, latency, the
// per-channel records of the host's buffers, and the dispatch into ProcessBlock.
//
// Buffers: ProcessBlock always receives kMaxNChannels input and output
// pointers to double. A channel the host supplies in double precision points
// straight at the host's buffer; a single-precision channel is converted into
// an internal double buffer and back; a channel the host does not supply points
// at a scratch buffer (inputs zeroed for every block, outputs discarded).
// A block whose host buffers are all single precision goes first to
// ProcessBlockSingle with the host's float buffers (float scratch buffers for
// unsupplied channels, treated alike); a plug-in that does not take it gets
// the conversion above. All buffers are sized by SetBlockSize, never on the
// audio thread.

#include <atomic>
#include <vector>

#include "Config.h"
#include "IPlugConstants.h"
#include "ISetUpLock.h"

struct IChannelData
{
  double* mData = nullptr;       // what ProcessBlock sees for this channel (double path)
  double* mScratch = nullptr;    // fallback when the host gives nothing
  float* mHostFloat = nullptr;   // host buffer of a single-precision call
  double* mHostDouble = nullptr; // host buffer of a double-precision call
  bool mConnected = false;
};

class IPlugProcessor
{
public:
  IPlugProcessor(const Config& config, EAPI plugAPI);
  virtual ~IPlugProcessor();

  // Hooks of the plug-in
  virtual void ProcessBlock(double** inputs, double** outputs, int nFrames);
  // Optional single-precision entry: returns true if the plug-in processed the
  // block with these buffers, false if it does not support single precision
  // (the platform then converts and calls ProcessBlock).
  virtual bool ProcessBlockSingle(float** /*inputs*/, float** /*outputs*/, int /*nFrames*/) { return false; }
  virtual void OnReset() {}
  virtual void OnActivate(bool /*active*/) {}

  double GetSampleRate() const { return mSampleRate.load(std::memory_order_relaxed); }
  int GetBlockSize() const { return mBlockSize; }
  int GetLatency() const { return mLatency.load(std::memory_order_relaxed); }
  int GetTailSize() const { return 0; }
  bool GetBypassed() const { return mBypassed.load(std::memory_order_relaxed); }

  // Stores the latency, resizes and clears the host-bypass delay line, lets
  // the format keep it where its host reads it (OnLatencyChanged) and tell
  // its host (InformHostOfLatencyChange).
  virtual void SetLatency(int samples);
  void SetSampleRate(double sampleRate) { mSampleRate.store(sampleRate, std::memory_order_relaxed); }
  // Resizes every internal buffer (not realtime); zeroes the scratch inputs.
  void SetBlockSize(int blockSize);
  void SetBypassed(bool bypassed) { mBypassed.store(bypassed, std::memory_order_relaxed); }

  bool IsChannelConnected(ERoute route, int chIdx) const;
  int NChannelsConnected(ERoute route) const;
  const IChannelData* GetChannelData(ERoute route, int chIdx) const;

  // --- set-up against processing, for the format adapters -----------------
  // Held around every set-up call of the host (sample rate, block size,
  // activation: whatever runs OnReset or OnActivate or sizes buffers). Waits
  // for a running block. A latency change made inside is told to the host
  // (InformHostOfLatencyChange) only once the lock is let go, so a host that
  // answers the news with a set-up call of its own does not wait on itself.
  class SetUpScope
  {
  public:
    explicit SetUpScope(IPlugProcessor& processor);
    ~SetUpScope();
    SetUpScope(const SetUpScope&) = delete;
    SetUpScope& operator=(const SetUpScope&) = delete;

  private:
    IPlugProcessor& mProcessor;
  };

  // Held around every block, on the audio thread; never waits. False while a
  // set-up is in progress: the adapter then outputs silence for the block.
  class ProcessScope
  {
  public:
    explicit ProcessScope(IPlugProcessor& processor);
    ~ProcessScope();
    ProcessScope(const ProcessScope&) = delete;
    ProcessScope& operator=(const ProcessScope&) = delete;
    explicit operator bool() const { return mEntered; }

  private:
    IPlugProcessor& mProcessor;
    bool mEntered;
  };

  // --- called by format adapters, on the audio thread --------------------
  // Marks channels [0, nConnected) connected and the rest unconnected.
  void SetChannelConnections(ERoute route, int nConnected);
  // Points channels [0, n) at the host's buffers for the next block.
  void AttachBuffers(ERoute route, int n, double** ppData);
  void AttachBuffers(ERoute route, int n, float** ppData);
  // Builds the 12 + 12 pointer arrays and calls ProcessBlock; converts
  // single-precision outputs back. A block longer than the block size is
  // processed in chunks of the block size; an empty one calls ProcessBlock with 0.
  void ProcessBuffers(double sampleType, int nFrames);
  void ProcessBuffers(float sampleType, int nFrames);
  // Host bypass: the inputs, delayed by the latency, go to the outputs
  // without ProcessBlock.
  void PassThroughBuffers(double sampleType, int nFrames);
  void PassThroughBuffers(float sampleType, int nFrames);

protected:
  // The format keeps the new latency where its host reads it; runs at once,
  // inside the set-up.
  virtual void OnLatencyChanged(int /*samples*/) {}
  // The format tells its host that the latency changed; runs after the
  // set-up has let go of the processing (at once outside a scope). The host
  // may call back into the plug-in from here.
  virtual void InformHostOfLatencyChange() {}

private:
  // One chunk of at most the block size, offset frames into the host's buffers.
  void ProcessChunk(int offset, int nFrames);
  // The same chunk through ProcessBlockSingle; false if the plug-in declined.
  bool ProcessChunkSingle(int offset, int nFrames);
  bool AllHostBuffersSingle() const;
  void PassThrough(int nFrames);
  // Inside a scope SetLatency holds the host's news back; the scope tells it
  // at its end (End... answers whether a change is due).
  void BeginDeferringLatencyNotice();
  bool EndDeferringLatencyNotice();

  ISetUpLock mSetUpLock;
  // Touched only by whoever holds mSetUpLock (or by a single thread outside it).
  bool mDeferLatencyNotice = false;
  bool mLatencyNoticeDue = false;

  // Read by hosts and formats from threads other than the one that sets them.
  std::atomic<double> mSampleRate{kDefaultSampleRate};
  int mBlockSize = 0;
  std::atomic<int> mLatency{0};
  std::atomic<bool> mBypassed{false};

  IChannelData mChannels[2][kMaxNChannels];
  std::vector<double> mScratch[2][kMaxNChannels]; // scratch for unsupplied channels
  std::vector<double> mConvert[2][kMaxNChannels]; // double copies of single-precision host buffers
  double* mInPtrs[kMaxNChannels] = {};
  double* mOutPtrs[kMaxNChannels] = {};
  std::vector<float> mScratchSingle[2][kMaxNChannels]; // scratch of the single-precision entry
  float* mInPtrsSingle[kMaxNChannels] = {};
  float* mOutPtrsSingle[kMaxNChannels] = {};
  // Host-bypass delay line: latency samples per channel, one shared position.
  std::vector<double> mBypassDelay[kMaxNChannels];
  int mBypassDelayPos = 0;
};
