// Sample-rate set-up: look-ahead length and latency by band, update spacing,
// meter hold, buffers sized and cleared, limiter state back to rest.

#include <algorithm>
#include <climits>

#include "Halvorine.h"

namespace
{
constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

// Two seconds of samples, truncated toward zero; a rate that is not a number
// or out of range gives a hold the int can carry.
int HoldSamplesFor(float rate)
{
  const float twice = rate + rate;
  if (!(twice > 0.f)) return 0;
  if (twice >= 2147483648.f) return INT_MAX;
  return static_cast<int>(twice);
}
} // namespace

void Halvorine::OnActivate(bool active)
{
  if (active) OnReset();
}

void Halvorine::OnReset()
{
  mReady = false;
  const float rate = static_cast<float>(GetSampleRate());
  mCachedSampleRate = rate;

  // Both thresholds belong to the upper band; NaN fails both comparisons.
  int length = kLookAheadShort;
  int spacing = 44;
  if (rate >= 176400.f)
  {
    length = kLookAheadLong;
    spacing = 176;
  }
  else if (rate >= 88200.f)
  {
    length = kLookAheadMedium;
    spacing = 88;
  }

  mLookAheadLen = length;
  mMinUpdateSamples = spacing;
  mHoldSamples = HoldSamplesFor(rate);
  mLatencySamples = length;

  mDelayComp->SetUpDelay(length);
  if (mLatencySamples != GetLatency()) SetLatency(mLatencySamples);

  // resize() keeps the capacity when shrinking: a set-up at a band used
  // before allocates nothing. Each ring: a guard slot, a chunk more than the
  // look-ahead, then padding.
  const size_t ringSize = static_cast<size_t>(1 + length + kChunk + kReadPast);
  for (std::vector<float>& ring : mLookAheadBuf) ring.resize(ringSize);
  for (std::vector<float>& ring : mLookAheadBuf) std::fill(ring.begin(), ring.end(), 0.f);
  mLookAheadPos = 0;
  mHistoryPos = 0;
  mFrameIndex = 0;
  for (SegmentQueue& queue : mSegments)
  {
    queue.mItems.resize(static_cast<size_t>(length + kChunk + 2));
    queue.mHead = 0;
    queue.mCount = 0;
  }

  for (int c = 0; c < kNumChannels; ++c)
  {
    mPeak[c] = kPeakFloor;
    mPrevLimitGain[c] = 1.f;
    mLimitGain[c] = 1.f;
    mPrevSample[c] = 0.f;
    mSamplesSinceUpdate[c] = 0;
    mGainMeter[c].store(1.f, kRelaxed);
    mHoldCount[c].store(0, kRelaxed);
    mRestFrames[c] = 0;
  }
  // Every buffer is cleared: no channel has zeros owing, and none has run
  // yet. The holds are over, and each marker goes back to 1 at the next
  // block's end.
  mRestingMask = 0;
  mSettledMask = 0;
  mUnrunMask = (1u << kNumChannels) - 1;
  mRunningFor = ~0u;
  mHoldMask = (1u << kNumChannels) - 1;
  mReady = length > kChunk;
}
