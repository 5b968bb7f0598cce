// Gain updates of one channel over a chunk. An update can come at the
// earliest mMinUpdateSamples + 1 samples after the previous one, so the search
// for the next one skips straight there and then looks for a sign change
// until the forced update.

#include <algorithm>

#include "Halvorine.h"
#include "LimiterKernels.h"

namespace
{
constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
}

void Halvorine::LimitChannel(int c, int nFrames, const BlockSettings& s)
{
  const int len = s.len;
  const float* x = mLookAheadBuf[c].data() + 1 + mHistoryPos; // x[-1]: the sample before the chunk
  const uint32_t frame0 = mFrameIndex;
  const bool updates = s.updates[c];

  // The count before frame t. A channel that is not updated (an unconnected
  // output) stops counting at len - 1, and its peak keeps the largest sample
  // since its last update.
  int count = std::clamp(mSamplesSinceUpdate[c], 0, len - 1);
  float peak = mPeak[c];
  if (updates && count >= len - 1)
  {
    // Connected again after a ring's worth of samples without an update: the
    // sample about to leave has no gain yet. Update now, as at the end of the
    // previous frame, so every sample in the ring but the newest gets a gain
    // from that conservative peak before it leaves.
    CloseSegment(c, len - 1, frame0 - 2u, peak, s);
    peak = kPeakFloor;
    if (std::fabs(x[-1]) > peak) peak = std::fabs(x[-1]);
    count = 0;
  }

  int t = 0;
  while (updates && t < nFrames)
  {
    const int first = t + std::max(0, s.minUpdate - count); // earliest possible update
    if (first >= nFrames) break;
    const int forced = t + std::max(0, (len - 2) - count);  // the segment reaches len - 1
    peak = limiter::FoldPeak(peak, x + t, first - t);
    int tu = limiter::FindSignChange(x, first, std::min(forced - 1, nFrames - 1), peak);
    if (tu < 0)
    {
      if (forced >= nFrames)
      {
        count += nFrames - t;
        t = nFrames;
        break;
      }
      tu = forced;
    }
    // The segment: the samples since the one current at the last update.
    CloseSegment(c, std::min(count + (tu - t) + 1, len - 1), frame0 + static_cast<uint32_t>(tu) - 1u, peak, s);
    peak = kPeakFloor;
    if (std::fabs(x[tu]) > peak) peak = std::fabs(x[tu]);
    count = 0;
    t = tu + 1;
  }
  if (t < nFrames)
  {
    peak = limiter::FoldPeak(peak, x + t, nFrames - t);
    count = std::min(count + (nFrames - t), len - 1);
  }

  mPeak[c] = peak;
  mSamplesSinceUpdate[c] = count;
  mPrevSample[c] = x[nFrames - 1];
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
  }

  // Every pending segment holds a distinct sample still in the ring or in
  // this chunk, so the queue (len + chunk + 2 records) never fills.
  mSegments[c].Push(GainSegment{newest, n, mPrevLimitGain[c], gain});

  mPrevLimitGain[c] = gain;
  mGainMeter[c].store(gain, kRelaxed);
}
