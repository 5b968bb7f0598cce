// Each running channel's input and gain updates over a chunk. An update can
// come at the earliest mMinUpdateSamples + 1 samples after the previous one, so
// the search for the next one skips straight there and then looks for a sign
// change until the forced update.

#include <algorithm>

#include "Halvorine.h"
#include "LimiterKernels.h"

namespace
{
constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
}

template <class T>
void Halvorine::LimitChunk(T** inputs, int offset, const int* running, int nRunning, const ChunkPlace& place,
                           const BlockSettings& s)
{
  for (int i = 0; i < nRunning; ++i)
  {
    const int c = running[i];
    const T* in = inputs[c] + offset;
    // The input: rounded to single precision into the dry line (whose leaving
    // samples go to mDryChunk when the output is the dry signal), then driven
    // into the ring.
    const int n = place.n;
    float* dryLine = mDelayComp->mDelayBuffers[c].data();
    float* x = mLookAheadBuf[c].data() + 1 + place.enterSlot;
    x[-1] = mPrevSample[c];                     // the slot before, or the guard slot when the ring wraps
    mDrySample[c] = dryLine[place.lastDrySlot]; // before the chunk overwrites it
    const float drive = s.drive[c];
    const int row = place.dryRow;
    bool finite;
    if (s.dryOut[c])
    {
      finite = limiter::ReadRun<true>(in, dryLine + place.drySlot, x, mDryChunk[c], row, drive);
      if (row < n)
        finite = limiter::ReadRun<true>(in + row, dryLine, x + row, mDryChunk[c] + row, n - row, drive) && finite;
    }
    else
    {
      finite = limiter::ReadRun<false>(in, dryLine + place.drySlot, x, nullptr, row, drive);
      if (row < n) finite = limiter::ReadRun<false>(in + row, dryLine, x + row, nullptr, n - row, drive) && finite;
    }
    if (!finite)
    {
      limiter::SanitizeRun(in, dryLine + place.drySlot, x, row, drive);
      if (row < n) limiter::SanitizeRun(in + row, dryLine, x + row, n - row, drive);
    }
    const float newest = x[n - 1];
    mInSample[c] = newest;

    // The gain updates. The count before frame t. A channel that is not
    // updated (an unconnected output) stops counting at len - 1, and its peak
    // keeps the largest sample since its last update.
    const int len = s.len;
    int count = std::clamp(mSamplesSinceUpdate[c], 0, len - 1);
    float peak = mPeak[c];
    int t = 0;
    if (s.updates[c])
    {
      if (count >= len - 1)
      {
        // Connected again after a ring's worth of samples without an update:
        // the sample about to leave has no gain yet. Update now, as at the end
        // of the previous frame, so every sample in the ring but the newest
        // gets a gain from that conservative peak before it leaves.
        CloseSegment(c, len - 1, place.enterFrame - 2u, peak, s);
        peak = kPeakFloor;
        if (std::fabs(x[-1]) > peak) peak = std::fabs(x[-1]);
        count = 0;
      }
      for (;;)
      {
        const int first = t + std::max(0, s.minUpdate - count); // earliest possible update
        if (first >= n) break;
        const int forced = t + std::max(0, (len - 2) - count); // the segment reaches len - 1
        if (first > t) peak = limiter::FoldPeak(peak, x + t, first - t);
        int tu = limiter::FindSignChange(x, first, std::min(forced - 1, n - 1), peak);
        if (tu < 0)
        {
          if (forced >= n)
          {
            // No update in the chunk; the search has folded its samples in.
            count += n - t;
            t = n;
            break;
          }
          tu = forced;
        }
        // The segment: the samples since the one current at the last update.
        CloseSegment(c, std::min(count + (tu - t) + 1, len - 1), place.enterFrame + static_cast<uint32_t>(tu) - 1u,
                     peak, s);
        peak = kPeakFloor;
        if (std::fabs(x[tu]) > peak) peak = std::fabs(x[tu]);
        count = 0;
        t = tu + 1;
      }
    }
    if (t < n)
    {
      peak = limiter::FoldPeak(peak, x + t, n - t);
      count = std::min(count + (n - t), len - 1);
    }
    mPeak[c] = peak;
    mSamplesSinceUpdate[c] = count;
    mPrevSample[c] = newest;
  }
}

void Halvorine::CloseSegment(int c, int n, uint32_t newest, float peak, const BlockSettings& s)
{
  const float q = s.ceiling[c] / peak;
  const float target = s.curveMaxGain < q ? s.curveMaxGain : q;
  const float current = mLimitGain[c];
  float gain = current > target ? target : target * s.releaseCoef + current * s.releaseRetain;
  if (1.f < gain) gain = 1.f;
  mLimitGain[c] = gain;

  if (mHeldGainMeter[c].load(kRelaxed) > gain)
  {
    mHeldGainMeter[c].store(gain, kRelaxed);
    mHoldCount[c].store(s.hold, kRelaxed);
    mHoldMask |= 1u << c;
  }

  // Every pending segment holds a distinct sample still in the ring or in
  // this chunk, so the queue (len + chunk + 2 records) never fills.
  mSegments[c].Push(GainSegment{newest, n, mPrevLimitGain[c], gain});

  mPrevLimitGain[c] = gain;
  mGainMeter[c].store(gain, kRelaxed);
}

template void Halvorine::LimitChunk(double**, int, const int*, int, const ChunkPlace&, const BlockSettings&);
template void Halvorine::LimitChunk(float**, int, const int*, int, const ChunkPlace&, const BlockSettings&);
