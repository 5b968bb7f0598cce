/*
 * Drives audio processing over host buffers of either precision. Host buffers are attached per
 * channel, and ProcessBuffers splits each host block into chunks no longer than the block size.
 * For each chunk every input and output channel is pointed at a host buffer, a conversion buffer
 * or a zeroed scratch buffer before ProcessBlock runs. A single-precision path hands float buffers
 * over directly when ProcessBlockSingle takes them. PassThrough copies inputs to outputs through a
 * delay as long as the latency. SetUpScope and ProcessScope hold the set-up lock and hold latency
 * notices raised inside them until the scope ends.
 */
#include "IPlugProcessor.h"

#include <algorithm>

namespace
{
int ClampChannels(int n) { return std::clamp(n, 0, kMaxNChannels); }
int RouteIdx(ERoute route) { return route == kInput ? 0 : 1; }
} // namespace

IPlugProcessor::IPlugProcessor(const Config& config, EAPI)
{
  // A negative latency in the config counts as 0.
  const int latency = std::max(config.latency, 0);
  mLatency.store(latency, std::memory_order_relaxed);
  // The bypass delay has as many samples as the latency, so bypassed output is delayed by the
  // amount the latency states.
  for (std::vector<double>& line : mBypassDelay) line.assign(static_cast<size_t>(latency), 0.0);
  // Buffers exist from the start, so a host that processes before announcing
  // its block size is still served (in chunks of the default size).
  SetBlockSize(kDefaultBlockSize);
}

IPlugProcessor::~IPlugProcessor() = default;

void IPlugProcessor::ProcessBlock(double**, double** outputs, int nFrames)
{
  if (nFrames <= 0) return;
  // Writes silence to all kMaxNChannels outputs, so outputs must have that many entries.
  for (int c = 0; c < kMaxNChannels; ++c) std::fill(outputs[c], outputs[c] + nFrames, 0.0);
}

void IPlugProcessor::SetLatency(int samples)
{
  const int latency = std::max(samples, 0);
  mLatency.store(latency, std::memory_order_relaxed);
  // A new latency restarts the bypass delay empty, so bypassed output is silent for that many
  // samples.
  for (std::vector<double>& line : mBypassDelay) line.assign(static_cast<size_t>(latency), 0.0);
  mBypassDelayPos = 0;
  OnLatencyChanged(latency);
  // Inside a set-up or process scope the host notice waits for the scope's end; elsewhere it goes
  // out at once.
  if (mDeferLatencyNotice)
    mLatencyNoticeDue = true;
  else
    InformHostOfLatencyChange();
}

void IPlugProcessor::BeginDeferringLatencyNotice()
{
  mDeferLatencyNotice = true;
  // Clears any earlier due notice so that only changes inside this scope count.
  mLatencyNoticeDue = false;
}

bool IPlugProcessor::EndDeferringLatencyNotice()
{
  mDeferLatencyNotice = false;
  const bool due = mLatencyNoticeDue;
  mLatencyNoticeDue = false;
  return due;
}

IPlugProcessor::SetUpScope::SetUpScope(IPlugProcessor& processor) : mProcessor(processor)
{
  mProcessor.mSetUpLock.EnterSetUp();
  mProcessor.BeginDeferringLatencyNotice();
}

IPlugProcessor::SetUpScope::~SetUpScope()
{
  // The due flag is read and cleared before the lock is released, and the host is told only after
  // release.
  const bool due = mProcessor.EndDeferringLatencyNotice();
  mProcessor.mSetUpLock.LeaveSetUp();
  if (due) mProcessor.InformHostOfLatencyChange();
}

IPlugProcessor::ProcessScope::ProcessScope(IPlugProcessor& processor)
    : mProcessor(processor), mEntered(processor.mSetUpLock.TryEnterProcess())
{
  // Deferral starts only when TryEnterProcess succeeded; otherwise the destructor does nothing.
  if (mEntered) mProcessor.BeginDeferringLatencyNotice();
}

IPlugProcessor::ProcessScope::~ProcessScope()
{
  if (!mEntered) return;
  const bool due = mProcessor.EndDeferringLatencyNotice();
  mProcessor.mSetUpLock.LeaveProcess();
  if (due) mProcessor.InformHostOfLatencyChange();
}

void IPlugProcessor::SetBlockSize(int blockSize)
{
  // A host that reports no block size keeps the buffers it has.
  if (blockSize <= 0) return;
  // E.g. 512 resizes the scratch, conversion and single scratch buffers of both routes and all
  // kMaxNChannels channels to 512 zeroed samples.
  mBlockSize = blockSize;
  for (int r = 0; r < 2; ++r)
  {
    for (int c = 0; c < kMaxNChannels; ++c)
    {
      mScratch[r][c].assign(static_cast<size_t>(mBlockSize), 0.0);
      mConvert[r][c].assign(static_cast<size_t>(mBlockSize), 0.0);
      mScratchSingle[r][c].assign(static_cast<size_t>(mBlockSize), 0.f);
      // The channel's scratch pointer is refreshed because assign may reallocate.
      mChannels[r][c].mScratch = mScratch[r][c].data();
    }
  }
}

bool IPlugProcessor::IsChannelConnected(ERoute route, int chIdx) const
{
  const IChannelData* pData = GetChannelData(route, chIdx);
  // Out-of-range channel indices read as not connected.
  return pData && pData->mConnected;
}

int IPlugProcessor::NChannelsConnected(ERoute route) const
{
  int n = 0;
  for (int c = 0; c < kMaxNChannels; ++c)
    if (mChannels[RouteIdx(route)][c].mConnected) ++n;
  return n;
}

const IChannelData* IPlugProcessor::GetChannelData(ERoute route, int chIdx) const
{
  if (chIdx < 0 || chIdx >= kMaxNChannels) return nullptr;
  return &mChannels[RouteIdx(route)][chIdx];
}

void IPlugProcessor::SetChannelConnections(ERoute route, int nConnected)
{
  const int n = ClampChannels(nConnected);
  // The first n channels of the route are connected and the rest are not: nConnected 2 connects
  // channels 0 and 1.
  for (int c = 0; c < kMaxNChannels; ++c) mChannels[RouteIdx(route)][c].mConnected = c < n;
}

void IPlugProcessor::AttachBuffers(ERoute route, int n, double** ppData)
{
  // A null array attaches nothing, and counts are clamped to 0..kMaxNChannels.
  n = ppData ? ClampChannels(n) : 0;
  for (int c = 0; c < kMaxNChannels; ++c)
  {
    IChannelData& ch = mChannels[RouteIdx(route)][c];
    ch.mHostDouble = c < n ? ppData[c] : nullptr;
    // Attaching one precision clears the other, so a channel has at most one host buffer.
    ch.mHostFloat = nullptr;
  }
}

void IPlugProcessor::AttachBuffers(ERoute route, int n, float** ppData)
{
  n = ppData ? ClampChannels(n) : 0;
  for (int c = 0; c < kMaxNChannels; ++c)
  {
    IChannelData& ch = mChannels[RouteIdx(route)][c];
    ch.mHostFloat = c < n ? ppData[c] : nullptr;
    ch.mHostDouble = nullptr;
  }
}

void IPlugProcessor::ProcessChunk(int offset, int nFrames)
{
  for (int c = 0; c < kMaxNChannels; ++c)
  {
    IChannelData& ch = mChannels[0][c];
    if (ch.mHostDouble)
    {
      // Double input is used in place at the chunk's offset.
      ch.mData = ch.mHostDouble + offset;
    }
    else if (ch.mHostFloat)
    {
      double* pDst = mConvert[0][c].data();
      const float* pSrc = ch.mHostFloat + offset;
      // Float input is widened into the conversion buffer, which holds mBlockSize samples, so
      // nFrames must not exceed mBlockSize.
      for (int i = 0; i < nFrames; ++i) pDst[i] = static_cast<double>(pSrc[i]);
      ch.mData = pDst;
    }
    else
    {
      // Re-zeroed every time: a plug-in that scribbles on its inputs must not
      // feed that back into a channel the host does not supply.
      std::fill(ch.mScratch, ch.mScratch + nFrames, 0.0);
      ch.mData = ch.mScratch;
    }
    mInPtrs[c] = ch.mData;
  }

  for (int c = 0; c < kMaxNChannels; ++c)
  {
    IChannelData& ch = mChannels[1][c];
    // Double outputs are written in place. Float outputs get the conversion buffer, which
    // ProcessBlock fills and the loop below narrows back. Outputs without a host buffer write into
    // scratch and are discarded.
    if (ch.mHostDouble)
      ch.mData = ch.mHostDouble + offset;
    else if (ch.mHostFloat)
      ch.mData = mConvert[1][c].data();
    else
      ch.mData = ch.mScratch;
    mOutPtrs[c] = ch.mData;
  }

  ProcessBlock(mInPtrs, mOutPtrs, nFrames);

  for (int c = 0; c < kMaxNChannels; ++c)
  {
    const IChannelData& ch = mChannels[1][c];
    // Only float host outputs need copying back.
    if (!ch.mHostFloat) continue;
    const double* pSrc = mConvert[1][c].data();
    float* pDst = ch.mHostFloat + offset;
    for (int i = 0; i < nFrames; ++i) pDst[i] = static_cast<float>(pSrc[i]);
  }
}

// E.g. block size 512 and 1200 frames give chunks at offsets 0, 512 and 1024 of 512, 512 and 176
// frames.
void IPlugProcessor::ProcessBuffers(double, int nFrames)
{
  // An empty block still reaches the plug-in: its end-of-block work (meters)
  // runs for every host call.
  if (nFrames <= 0)
  {
    ProcessChunk(0, 0);
    return;
  }
  // A host block longer than announced is split rather than overrunning the
  // buffers sized for the announced block.
  for (int offset = 0; offset < nFrames; offset += mBlockSize)
    ProcessChunk(offset, std::min(mBlockSize, nFrames - offset));
}

bool IPlugProcessor::AllHostBuffersSingle() const
{
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < kMaxNChannels; ++c)
      if (mChannels[r][c].mHostDouble) return false;
  return true;
}

bool IPlugProcessor::ProcessChunkSingle(int offset, int nFrames)
{
  for (int c = 0; c < kMaxNChannels; ++c)
  {
    const IChannelData& in = mChannels[0][c];
    if (in.mHostFloat)
    {
      mInPtrsSingle[c] = in.mHostFloat + offset;
    }
    else
    {
      // Re-zeroed every time, as in the double path.
      float* pScratch = mScratchSingle[0][c].data();
      std::fill(pScratch, pScratch + nFrames, 0.f);
      mInPtrsSingle[c] = pScratch;
    }
    const IChannelData& out = mChannels[1][c];
    // Outputs without a host buffer go to single scratch and are discarded.
    mOutPtrsSingle[c] = out.mHostFloat ? out.mHostFloat + offset : mScratchSingle[1][c].data();
  }
  // A false result means ProcessBlockSingle did not take the chunk, and the caller runs it again
  // on the double path.
  return ProcessBlockSingle(mInPtrsSingle, mOutPtrsSingle, nFrames);
}

// The host's float buffers go to the plug-in as they are when it takes them:
// no conversion traffic. Otherwise (or when a channel is double precision)
// the double path converts.
void IPlugProcessor::ProcessBuffers(float, int nFrames)
{
  if (!AllHostBuffersSingle())
  {
    ProcessBuffers(0.0, nFrames);
    return;
  }
  if (nFrames <= 0)
  {
    // Empty block: the single path first, and the double path only if it is declined.
    if (!ProcessChunkSingle(0, 0)) ProcessChunk(0, 0);
    return;
  }
  bool single = true;
  for (int offset = 0; offset < nFrames; offset += mBlockSize)
  {
    const int n = std::min(mBlockSize, nFrames - offset);
    // Once a chunk is declined, that chunk and every later one use the double path without trying
    // the single path again.
    single = single && ProcessChunkSingle(offset, n);
    if (!single) ProcessChunk(offset, n);
  }
}

// Each channel reads whichever host buffer it has, so one routine serves both
// precisions.
void IPlugProcessor::PassThrough(int nFrames)
{
  if (nFrames <= 0) return;
  // Every line is sized to the same latency, so channel 0's length and one shared position serve
  // all channels.
  const int len = static_cast<int>(mBypassDelay[0].size());
  for (int c = 0; c < kMaxNChannels; ++c)
  {
    const IChannelData& in = mChannels[0][c];
    const IChannelData& out = mChannels[1][c];
    double* pLine = mBypassDelay[c].data();
    int pos = mBypassDelayPos;
    for (int i = 0; i < nFrames; ++i)
    {
      // Read before write: the host's output may be its input buffer.
      double x = in.mHostDouble ? in.mHostDouble[i] : in.mHostFloat ? static_cast<double>(in.mHostFloat[i]) : 0.0;
      // With zero latency the input goes straight to the output.
      if (len > 0)
      {
        // E.g. with latency 2 the sample read was written two frames earlier, and its slot then
        // takes the new sample.
        const double y = pLine[pos];
        pLine[pos] = x;
        pos = pos + 1 == len ? 0 : pos + 1;
        x = y;
      }
      if (out.mHostDouble)
        out.mHostDouble[i] = x;
      else if (out.mHostFloat)
        out.mHostFloat[i] = static_cast<float>(x);
    }
  }
  // Each channel advanced from the same start by nFrames, so the shared position moves nFrames
  // modulo the length; the 64-bit sum cannot overflow.
  if (len > 0) mBypassDelayPos = static_cast<int>((static_cast<long long>(mBypassDelayPos) + nFrames) % len);
}

// The sample argument only selects the overload; both precisions run the same routine.
void IPlugProcessor::PassThroughBuffers(double, int nFrames) { PassThrough(nFrames); }
void IPlugProcessor::PassThroughBuffers(float, int nFrames) { PassThrough(nFrames); }
