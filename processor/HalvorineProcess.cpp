// The block: set-up of the floating-point modes, per-block reads of the
// parameter members, then chunks of frames. Channels are independent of one
// another, so each chunk first reads every input (the host's outputs may be
// its inputs), then limits and writes one channel at a time. The ring holds
// a chunk more than the look-ahead, so the samples entering in a chunk never
// overwrite those leaving in it. The results are bit for bit those of
// running the twelve channels sample by sample. ProcessBlock (double
// buffers) and ProcessBlockSingle (a single-precision host's float buffers)
// run the same code, templated only on the host's sample type.

#include <algorithm>
#include <type_traits>

#include "Halvorine.h"
#include "LimiterKernels.h"

namespace
{
constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
constexpr unsigned int kFlushToZero = 0x8000;
constexpr unsigned int kDenormalsAreZero = 0x40;

int Diff(uint32_t a, uint32_t b)
{
  return static_cast<int>(a - b);
}
} // namespace

void Halvorine::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  Process(inputs, outputs, nFrames);
}

bool Halvorine::ProcessBlockSingle(float** inputs, float** outputs, int nFrames)
{
  Process(inputs, outputs, nFrames);
  return true;
}

template <class T>
void Halvorine::Process(T** inputs, T** outputs, int nFrames)
{
  constexpr bool kDouble = std::is_same_v<T, double>;
  const unsigned int csrAtStart = _mm_getcsr();
  _mm_setcsr(_mm_getcsr() | kFlushToZero);
  _mm_setcsr(_mm_getcsr() | kDenormalsAreZero);

  if (!mOutRecord[0])
  {
    for (int c = 0; c < kNumChannels; ++c)
    {
      mInRecord[c] = GetChannelData(kInput, c);
      mOutRecord[c] = GetChannelData(kOutput, c);
    }
  }
  bool connected[kNumChannels];
  for (int c = 0; c < kNumChannels; ++c)
  {
    connected[c] = mOutRecord[c]->mConnected;
    mOutputConnected[c].store(connected[c], kRelaxed);
    if constexpr (kDouble)
    {
      mInCursor[c] = inputs[c];
      mOutCursor[c] = outputs[c];
    }
    else
    {
      mInCursor[c] = nullptr;
      mOutCursor[c] = nullptr;
    }
  }

  if (nFrames > 0 && !mReady)
  {
    // No set-up has run: nothing to limit with, so the block is silent.
    for (int c = 0; c < kNumChannels; ++c) std::fill(outputs[c], outputs[c] + nFrames, T(0));
  }
  else if (nFrames > 0)
  {
    BlockSettings s;
    s.len = mLookAheadLen;
    s.minUpdate = mMinUpdateSamples;
    s.hold = mHoldSamples;
    s.curveMaxGain = mCurveMaxGain.load(kRelaxed);
    s.releaseCoef = mReleaseCoef.load(kRelaxed);
    s.releaseRetain = mReleaseRetain.load(kRelaxed);
    s.outTrim = mOutTrimLin.load(kRelaxed);
    const bool bypass = mBypass.load(kRelaxed);
    for (int c = 0; c < kNumChannels; ++c)
    {
      s.drive[c] = mDriveLin[c].load(kRelaxed);
      s.ceiling[c] = mChanCeiling[c].load(kRelaxed);
      s.audible[c] = mAudible[c].load(kRelaxed) ? 1.f : 0.f;
      s.dryOut[c] = bypass || mChanBypass[c].load(kRelaxed);
      s.updates[c] = c == 0 || connected[c];
    }
    int running[kNumChannels];
    const int nRunning = SortChannels(inputs, nFrames, running, s);

    const int historyLen = s.len + kChunk;
    for (int offset = 0, n = 0; offset < nFrames; offset += n)
    {
      // A chunk ends where the ring wraps, so that its samples lie in a row.
      n = std::min({kChunk, nFrames - offset, historyLen - mHistoryPos});
      ReadInputs(inputs, offset, n, running, nRunning, s);
      // The frame and the ring slot of the chunk's first leaving sample.
      const uint32_t leavingFrame = mFrameIndex - static_cast<uint32_t>(s.len);
      const int leavingSlot = mHistoryPos >= s.len ? mHistoryPos - s.len : mHistoryPos - s.len + historyLen;
      for (int i = 0; i < nRunning; ++i)
      {
        const int c = running[i];
        LimitChannel(c, n, s);
        WriteChannel(c, outputs[c] + offset, n, leavingFrame, leavingSlot, s);
      }
      mFrameIndex += static_cast<uint32_t>(n);
      mHistoryPos += n;
      if (mHistoryPos == historyLen) mHistoryPos = 0;
      mLookAheadPos -= n;
      if (mLookAheadPos < 0) mLookAheadPos += mLookAheadLen;
      mDelayComp->AdvanceIndex(n);
    }
    if (nRunning < kNumChannels)
      for (int c = 1; c < kNumChannels; ++c)
        if (mResting[c]) Rest(c, nFrames, s);
    if constexpr (kDouble)
    {
      for (int c = 0; c < kNumChannels; ++c)
      {
        mInCursor[c] += nFrames;
        mOutCursor[c] += nFrames;
      }
    }
  }

  const int framesDone = std::max(nFrames, 0);
  for (int c = 0; c < kNumChannels; ++c)
  {
    int hold = mHoldCount[c].load(kRelaxed) - framesDone;
    if (hold <= 0)
    {
      hold = 0;
      mHeldGainMeter[c].store(1.f, kRelaxed);
    }
    mHoldCount[c].store(hold, kRelaxed);
  }
  mMetersReady.store(true, kRelaxed);

  // Leave both modes as the host had them.
  const unsigned int modes = kFlushToZero | kDenormalsAreZero;
  _mm_setcsr((_mm_getcsr() & ~modes) | (csrAtStart & modes));
}

template <class T>
bool Halvorine::InputIsSilentScratch(int c, const T* in, int nFrames) const
{
  // The platform zeroes its scratch input for every block. A float host's
  // scratch buffer is not in the channel record: its samples are looked at.
  if constexpr (std::is_same_v<T, double>) return in == mInRecord[c]->mScratch;
  else return limiter::AllZeroBits(in, nFrames);
}

// Fills running with the channels that run this block (in channel order) and
// returns their count; the others rest. A channel that stops resting wakes first.
template <class T>
int Halvorine::SortChannels(T** inputs, int nFrames, int* running, const BlockSettings& s)
{
  int nRunning = 0;
  for (int c = 0; c < kNumChannels; ++c)
  {
    if (!s.updates[c] && InputIsSilentScratch(c, inputs[c], nFrames))
    {
      if (!mResting[c])
      {
        mResting[c] = true;
        mRestFrames[c] = 0;
      }
      continue;
    }
    if (mResting[c]) Wake(c);
    running[nRunning++] = c;
  }
  return nRunning;
}

template <class T>
void Halvorine::ReadInputs(T** inputs, int offset, int nFrames, const int* running, int nRunning,
                           const BlockSettings& s)
{
  const int delay = mDelayComp->mDelaySamples;
  for (int i = 0; i < nRunning; ++i)
  {
    const int c = running[i];
    const T* in = inputs[c] + offset;
    float* dryLine = mDelayComp->mDelayBuffers[c].data();
    float* x = mLookAheadBuf[c].data() + 1 + mHistoryPos;
    float* dryOut = mDryChunk[c];
    const float drive = s.drive[c];
    x[-1] = mPrevSample[c]; // the slot before, or the guard slot when the ring wraps
    int dryIdx = mDelayComp->mIndex;
    // The dry sample of the chunk's last frame, before its slot is overwritten.
    const int lastDryIdx = dryIdx + nFrames - 1;
    mDrySample[c] = dryLine[lastDryIdx < delay ? lastDryIdx : lastDryIdx - delay];

    for (int t = 0; t < nFrames;)
    {
      const int run = std::min(nFrames - t, delay - dryIdx);
      const bool finite = s.dryOut[c]
                            ? limiter::ReadRun<true>(in + t, dryLine + dryIdx, x + t, dryOut + t, run, drive)
                            : limiter::ReadRun<false>(in + t, dryLine + dryIdx, x + t, nullptr, run, drive);
      if (!finite) limiter::SanitizeRun(in + t, dryLine + dryIdx, x + t, run, drive);
      t += run;
      dryIdx += run;
      if (dryIdx == delay) dryIdx = 0;
    }
    mInSample[c] = x[nFrames - 1];
  }
}

template <class T>
void Halvorine::WriteChannel(int c, T* out, int nFrames, uint32_t firstLeaving, int slot, const BlockSettings& s)
{
  SegmentQueue& q = mSegments[c];

  if (s.dryOut[c])
  {
    // The delayed input as it came in: no trim, whatever the isolate switches say.
    limiter::WriteDry(out, mDryChunk[c], nFrames);
    q.DropBefore(firstLeaving + static_cast<uint32_t>(nFrames - 1));
    mOutSample[c] = mDryChunk[c][nFrames - 1];
    return;
  }

  // The leaving samples lie in at most two rows of the ring.
  const int historyLen = s.len + kChunk;
  const float* ring = mLookAheadBuf[c].data() + 1;
  const int firstRow = std::min(nFrames, historyLen - slot);
  const bool unity = s.outTrim == 1.f && s.audible[c] == 1.f;
  for (int part = 0; part < 2; ++part)
  {
    const int t0 = part == 0 ? 0 : firstRow;
    const int count = part == 0 ? firstRow : nFrames - firstRow;
    if (count <= 0) continue;
    const float* leaving = ring + (part == 0 ? slot : 0);
    const uint32_t frame0 = firstLeaving + static_cast<uint32_t>(t0);
    if (unity) WriteLimited<true>(q, out + t0, count, frame0, s.outTrim, s.audible[c], leaving);
    else WriteLimited<false>(q, out + t0, count, frame0, s.outTrim, s.audible[c], leaving);
  }
  mOutSample[c] = static_cast<float>(out[nFrames - 1]);
}

template <bool kUnity, class T>
void Halvorine::WriteLimited(SegmentQueue& q, T* out, int nFrames, uint32_t firstLeaving, float trim,
                             float audible, const float* leaving)
{
  for (int t = 0; t < nFrames;)
  {
    const uint32_t frame = firstLeaving + static_cast<uint32_t>(t);
    q.DropBefore(frame);
    if (q.mCount == 0)
    {
      limiter::WritePlain<kUnity>(out + t, leaving + t, nFrames - t, trim, audible, false);
      break;
    }
    const GainSegment& g = q.Front();
    const int beforeOldest = Diff(g.mNewest - static_cast<uint32_t>(g.mLength - 1), frame);
    if (beforeOldest > 0)
    {
      // Samples that got no gain: they entered while the channel was not updated.
      const int run = std::min(nFrames - t, beforeOldest);
      limiter::WritePlain<kUnity>(out + t, leaving + t, run, trim, audible, nFrames - (t + run) >= 4);
      t += run;
      continue;
    }
    const int k = Diff(g.mNewest, frame) + 1; // this sample's place in its segment, from the newest
    const int run = std::min(nFrames - t, k);
    const bool overrun = nFrames - (t + run) >= 4;
    if (g.mPrevGain < g.mGain)
      limiter::WriteRamp<kUnity>(out + t, leaving + t, run, k, 1.f / static_cast<float>(g.mLength), g.mPrevGain,
                                 g.mGain, trim, audible, overrun);
    else
      limiter::WriteScaled<kUnity>(out + t, leaving + t, run, g.mGain, trim, audible, overrun);
    t += run;
  }
}

// A resting channel's block: the count runs on (it stops at len - 1, as for
// any channel that is not updated), the peak stands (the samples are zeros),
// and the values of the block's last frame are what the frame-by-frame
// limiter would leave: its driven zero, and the dry and output values of the
// sample leaving then, which entered before the rest while the rest is no
// longer than the look-ahead, and is a zero after that.
void Halvorine::Rest(int c, int nFrames, const BlockSettings& s)
{
  const int len = s.len;
  const int historyLen = len + kChunk;
  mRestFrames[c] = nFrames >= historyLen - mRestFrames[c] ? historyLen : mRestFrames[c] + nFrames;
  const int count = std::clamp(mSamplesSinceUpdate[c], 0, len - 1);
  mSamplesSinceUpdate[c] = nFrames >= len - 1 - count ? len - 1 : count + nFrames;
  const float x = limiter::ZeroIfNotFinite(0.f * s.drive[c]);
  mPrevSample[c] = x;
  mInSample[c] = x;

  if (mRestFrames[c] > len)
  {
    // Every sample from before the rest has left the ring, and with it every
    // pending segment (none is made during a rest).
    mSegments[c].mCount = 0;
    mDrySample[c] = 0.f;
    mOutSample[c] = s.dryOut[c] ? 0.f : limiter::TrimAndMute<false>(0.f, s.outTrim, s.audible[c]);
    return;
  }
  // The positions are past the block: the last frame's dry slot and the
  // ring slot of the sample that left at it.
  const int dryIdx = (mDelayComp->mIndex == 0 ? len : mDelayComp->mIndex) - 1;
  mDrySample[c] = mDelayComp->mDelayBuffers[c][static_cast<size_t>(dryIdx)];
  if (s.dryOut[c])
  {
    mOutSample[c] = mDrySample[c];
    return;
  }
  const int lastSlot = (mHistoryPos == 0 ? historyLen : mHistoryPos) - 1;
  const int leavingSlot = lastSlot >= len ? lastSlot - len : lastSlot - len + historyLen;
  float v;
  WriteChannel(c, &v, 1, mFrameIndex - 1u - static_cast<uint32_t>(len), leavingSlot, s);
}

namespace
{
// Zeros the count slots before pos of a ring of size slots.
void ZeroBefore(float* ring, int size, int pos, int count)
{
  if (count <= pos)
  {
    std::fill(ring + pos - count, ring + pos, 0.f);
    return;
  }
  std::fill(ring, ring + pos, 0.f);
  std::fill(ring + size - (count - pos), ring + size, 0.f);
}
} // namespace

// The zeros the rested frames would have written, into the ring and the dry line.
void Halvorine::Wake(int c)
{
  const int len = mLookAheadLen;
  const int historyLen = len + kChunk;
  const int rested = mRestFrames[c];
  ZeroBefore(mLookAheadBuf[c].data() + 1, historyLen, mHistoryPos, std::min(rested, historyLen));
  ZeroBefore(mDelayComp->mDelayBuffers[c].data(), len, mDelayComp->mIndex, std::min(rested, len));
  mResting[c] = false;
}
