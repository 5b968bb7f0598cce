// The block: set-up of the floating-point modes, per-block reads of the
// parameter members, then chunks of frames. Channels are independent of one
// another, so each chunk first reads every input (the host's outputs may be
// its inputs), then limits and writes one channel at a time. The results are
// bit for bit those of running the twelve channels sample by sample.

#include <algorithm>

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

bool Halvorine::IsSetUp() const
{
  const int len = mLookAheadLen;
  if (len <= LimiterWork::kChunk || mDelayComp->mDelaySamples != len) return false;
  for (int c = 0; c < kNumChannels; ++c)
    if (static_cast<int>(mLookAheadBuf[c].size()) != len || static_cast<int>(mDelayComp->mDelayBuffers[c].size()) != len ||
        static_cast<int>(mSegments[c].mItems.size()) < len + LimiterWork::kChunk + 2)
      return false;
  return true;
}

void Halvorine::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  const unsigned int csrAtStart = _mm_getcsr();
  _mm_setcsr(_mm_getcsr() | kFlushToZero);
  _mm_setcsr(_mm_getcsr() | kDenormalsAreZero);

  bool connected[kNumChannels];
  for (int c = 0; c < kNumChannels; ++c)
  {
    connected[c] = IsChannelConnected(kOutput, c);
    mOutputConnected[c].store(connected[c], kRelaxed);
    mInCursor[c] = inputs[c];
    mOutCursor[c] = outputs[c];
  }

  if (nFrames > 0 && !IsSetUp())
  {
    // No set-up has run: nothing to limit with, so the block is silent.
    for (int c = 0; c < kNumChannels; ++c) std::fill(outputs[c], outputs[c] + nFrames, 0.0);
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

    constexpr int kChunk = LimiterWork::kChunk;
    for (int offset = 0; offset < nFrames; offset += kChunk)
    {
      const int n = std::min(kChunk, nFrames - offset);
      ReadInputs(inputs, offset, n, s);
      for (int c = 0; c < kNumChannels; ++c)
      {
        LimitChannel(c, n, s);
        WriteChannel(c, outputs[c] + offset, n, s);
      }
      mFrameIndex += static_cast<uint32_t>(n);
      mLookAheadPos -= n;
      if (mLookAheadPos < 0) mLookAheadPos += mLookAheadLen;
      mDelayComp->AdvanceIndex(n);
    }
    for (int c = 0; c < kNumChannels; ++c)
    {
      mInCursor[c] += nFrames;
      mOutCursor[c] += nFrames;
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

void Halvorine::ReadInputs(double** inputs, int offset, int nFrames, const BlockSettings& s)
{
  const int len = s.len;
  const int delay = mDelayComp->mDelaySamples;
  // The rings are kept in the other direction, so that frames run forwards
  // through them: the ring slot of position p is len - 1 - p.
  const int firstSlot = mLookAheadPos == 0 ? 0 : len - mLookAheadPos;
  for (int c = 0; c < kNumChannels; ++c)
  {
    const double* in = inputs[c] + offset;
    float* dryLine = mDelayComp->mDelayBuffers[c].data();
    float* ring = mLookAheadBuf[c].data();
    float* x = mWork.mDriven[c] + 1;
    float* leaving = mWork.mLeaving[c];
    float* dryOut = mWork.mDry[c];
    const float drive = s.drive[c];
    x[-1] = mPrevSample[c];
    int dryIdx = mDelayComp->mIndex;
    int slot = firstSlot;
    // The dry sample of the chunk's last frame, before its slot is overwritten.
    const int lastDryIdx = dryIdx + nFrames - 1;
    mDrySample[c] = dryLine[lastDryIdx < delay ? lastDryIdx : lastDryIdx - delay];

    for (int t = 0; t < nFrames;)
    {
      const int run = std::min({nFrames - t, delay - dryIdx, len - slot});
      const bool finite =
        s.dryOut[c]
          ? limiter::ReadRun<true>(in + t, dryLine + dryIdx, ring + slot, x + t, dryOut + t, leaving + t, run, drive)
          : limiter::ReadRun<false>(in + t, dryLine + dryIdx, ring + slot, x + t, nullptr, leaving + t, run, drive);
      if (!finite) limiter::SanitizeRun(in + t, dryLine + dryIdx, ring + slot, x + t, run, drive);
      t += run;
      dryIdx += run;
      if (dryIdx == delay) dryIdx = 0;
      slot += run;
      if (slot == len) slot = 0;
    }
    mInSample[c] = x[nFrames - 1];
  }
}

void Halvorine::WriteChannel(int c, double* out, int nFrames, const BlockSettings& s)
{
  SegmentQueue& q = mSegments[c];
  const uint32_t leaving0 = mFrameIndex - static_cast<uint32_t>(s.len); // entry frame of the first leaving sample
  if (s.dryOut[c])
  {
    // The delayed input as it came in: no trim, whatever the isolate switches say.
    limiter::WriteDry(out, mWork.mDry[c], nFrames);
    q.DropBefore(leaving0 + static_cast<uint32_t>(nFrames - 1));
    mOutSample[c] = mWork.mDry[c][nFrames - 1];
    return;
  }

  if (s.outTrim == 1.f && s.audible[c] == 1.f)
    WriteLimited<true>(q, out, nFrames, leaving0, s.outTrim, s.audible[c], mWork.mLeaving[c]);
  else
    WriteLimited<false>(q, out, nFrames, leaving0, s.outTrim, s.audible[c], mWork.mLeaving[c]);
  mOutSample[c] = static_cast<float>(out[nFrames - 1]);
}

template <bool kUnity>
void Halvorine::WriteLimited(SegmentQueue& q, double* out, int nFrames, uint32_t leaving0, float trim, float audible,
                             const float* leaving)
{
  for (int t = 0; t < nFrames;)
  {
    const uint32_t frame = leaving0 + static_cast<uint32_t>(t);
    q.DropBefore(frame);
    if (q.mCount == 0)
    {
      limiter::WritePlain<kUnity>(out + t, leaving + t, nFrames - t, trim, audible);
      break;
    }
    const GainSegment& g = q.Front();
    const int beforeOldest = Diff(g.mNewest - static_cast<uint32_t>(g.mLength - 1), frame);
    if (beforeOldest > 0)
    {
      // Samples that got no gain: they entered while the channel was not updated.
      const int run = std::min(nFrames - t, beforeOldest);
      limiter::WritePlain<kUnity>(out + t, leaving + t, run, trim, audible);
      t += run;
      continue;
    }
    const int k = Diff(g.mNewest, frame) + 1; // this sample's place in its segment, from the newest
    const int run = std::min(nFrames - t, k);
    if (g.mPrevGain < g.mGain)
      limiter::WriteRamp<kUnity>(out + t, leaving + t, run, k, 1.f / static_cast<float>(g.mLength), g.mPrevGain, g.mGain,
                         trim, audible);
    else
      limiter::WriteScaled<kUnity>(out + t, leaving + t, run, g.mGain, trim, audible);
    t += run;
  }
}
