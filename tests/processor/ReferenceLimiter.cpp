/*
 * Runs a look-ahead limiter one frame of all twelve channels at a time. SetUp sizes the rings, the
 * dry delay and the meter hold from the sample rate. ProcessBlock writes each driven input into a
 * per-channel ring and outputs the sample written len frames earlier. Update is called on a zero
 * crossing once mMinUpdate samples have passed, or when the count reaches len - 1. It derives a
 * new gain from the channel ceiling and the peak since the last update, and scales the samples
 * still in the ring. Parameters come from the atomics of the Halvorine passed in, and mSeen
 * tallies which branches ran.
 */
#include "ReferenceLimiter.h"

#include <xmmintrin.h>

#include <cfloat>
#include <cmath>

namespace
{
constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

float FiniteOrZero(float v) { return std::isfinite(v) ? v : 0.f; }
} // namespace

void ReferenceLimiter::SetUp(double sampleRate)
{
  const float r = static_cast<float>(sampleRate);
  // The bands are chosen on the float rate. For example, 96000 gives a length of 4880 and a
  // spacing of 88.
  mLen = r >= 176400.f ? 9760 : r >= 88200.f ? 4880 : 2440;
  mMinUpdate = r >= 176400.f ? 176 : r >= 88200.f ? 88 : 44;
  const float twice = r + r;
  // Twice the rate, clamped to the int range. A NaN or non-positive rate fails twice > 0 and gives
  // 0, while 48000 gives 96000.
  mHold = !(twice > 0.f) ? 0 : twice >= 2147483648.f ? 2147483647 : static_cast<int>(twice);
  for (auto& ring : mRing) ring.assign(static_cast<size_t>(mLen), 0.f);
  mDry.SetUpDelay(mLen);
  mPos = 0;
  for (int c = 0; c < kNumChannels; ++c)
  {
    mPeak[c] = kPeakFloor;
    mPrevLimitGain[c] = 1.f;
    mLimitGain[c] = 1.f;
    mPrevSample[c] = 0.f;
    mCount[c] = 0;
    mGainMeter[c] = 1.f;
    mHoldCount[c] = 0;
  }
}

void ReferenceLimiter::ProcessBlock(const Halvorine& p, const double* const* inputs, double* const* outputs,
                                    int nFrames, const bool* connected)
{
  // The SSE control register is changed for this block only and restored before returning, so the
  // caller's setting survives.
  const unsigned int csr = _mm_getcsr();
  _mm_setcsr(csr | 0x8040);

  // A channel connected again after its count reached len - 1 is updated
  // before its next sample leaves the ring, as at the end of the previous frame.
  for (int c = 0; c < kNumChannels && nFrames > 0; ++c)
  {
    // Channel 0 is always treated as connected.
    if ((c == 0 || connected[c]) && mCount[c] >= mLen - 1)
    {
      ++mSeen.reconnections;
      Update(p, c, mLen - 1);
      if (std::fabs(mPrevSample[c]) > mPeak[c]) mPeak[c] = std::fabs(mPrevSample[c]);
    }
  }

  for (int i = 0; i < nFrames; ++i)
  {
    float in[kNumChannels], dry[kNumChannels], out[kNumChannels];
    int before[kNumChannels];
    for (int c = 0; c < kNumChannels; ++c) in[c] = FiniteOrZero(static_cast<float>(inputs[c][i]));
    mDry.Process12(in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], in[8], in[9], in[10], in[11], dry[0], dry[1],
                   dry[2], dry[3], dry[4], dry[5], dry[6], dry[7], dry[8], dry[9], dry[10], dry[11]);
    // Drive is applied only after the dry delay has taken the undriven sample, so the bypass path
    // never carries drive.
    for (int c = 0; c < kNumChannels; ++c) in[c] = FiniteOrZero(in[c] * p.mDriveLin[c].load(kRelaxed));
    // The write position moves backwards, so slot (mPos + k) % mLen holds the sample written k
    // frames before the current one.
    mPos = mPos > 0 ? mPos - 1 : mLen - 1;
    for (int c = 0; c < kNumChannels; ++c)
    {
      out[c] = mRing[c][static_cast<size_t>(mPos)];
      mRing[c][static_cast<size_t>(mPos)] = in[c];
    }
    for (int c = 0; c < kNumChannels; ++c)
    {
      before[c] = mCount[c];
      // An unconnected channel's count stops at len - 1.
      mCount[c] = before[c] < mLen - 1 ? before[c] + 1 : mLen - 1;
    }
    for (int c = 0; c < kNumChannels; ++c)
    {
      const float x = in[c];
      const bool crossing = (x < 0.f && mPrevSample[c] > 0.f) || (x > 0.f && mPrevSample[c] < 0.f);
      // Updates are spaced at least mMinUpdate samples apart, counted before the increment.
      if (before[c] >= mMinUpdate && (c == 0 || connected[c]) && (crossing || mCount[c] >= mLen - 1))
      {
        if (!crossing) ++mSeen.forced;
        Update(p, c, mCount[c]);
      }
    }
    for (int c = 0; c < kNumChannels; ++c) mPrevSample[c] = in[c];
    for (int c = 0; c < kNumChannels; ++c)
      if (std::fabs(in[c]) > mPeak[c]) mPeak[c] = std::fabs(in[c]);
    for (int c = 0; c < kNumChannels; ++c)
    {
      // A channel that is not audible is muted, and either bypass replaces the result with the
      // delayed dry sample.
      float v = (out[c] * p.mOutTrimLin.load(kRelaxed)) * (p.mAudible[c].load(kRelaxed) ? 1.f : 0.f);
      if (p.mBypass.load(kRelaxed))
        v = dry[c];
      else if (p.mChanBypass[c].load(kRelaxed))
        v = dry[c];
      outputs[c][i] = static_cast<double>(v);
    }
  }

  // A negative frame count counts as zero for the hold countdown.
  const int done = nFrames > 0 ? nFrames : 0;
  for (int c = 0; c < kNumChannels; ++c)
  {
    mHoldCount[c] -= done;
    // When the hold has run out, the held meter returns to unity.
    if (mHoldCount[c] <= 0)
    {
      mHoldCount[c] = 0;
      mHeldGainMeter[c] = 1.f;
    }
  }
  _mm_setcsr(csr);
}

void ReferenceLimiter::Update(const Halvorine& p, int c, int n)
{
  // The gain that would bring the peak since the last update down to the channel's ceiling. The
  // peak restarts from kPeakFloor after each update.
  const float q = p.mChanCeiling[c].load(kRelaxed) / mPeak[c];
  const float maxGain = p.mCurveMaxGain.load(kRelaxed);
  const float target = maxGain < q ? maxGain : q;
  const float g = mLimitGain[c];
  // A falling target is taken at once, while a rising one is smoothed. For example, with g = 0.5,
  // target 0.8, coef 0.1 and retain 0.9, the new gain is 0.08 + 0.45 = 0.53.
  float gain = g > target ? target : target * p.mReleaseCoef.load(kRelaxed) + g * p.mReleaseRetain.load(kRelaxed);
  if (1.f < gain) gain = 1.f;
  mLimitGain[c] = gain;
  if (mHeldGainMeter[c] > gain)
  {
    mHeldGainMeter[c] = gain;
    mHoldCount[c] = mHold;
  }
  std::vector<float>& ring = mRing[c];
  // When the gain has not risen, the n earlier samples are multiplied by the same gain. Otherwise
  // each gets a blend of the previous and new gains, with weight k / n, and for n = 4 the weights
  // are 0.25, 0.5, 0.75 and 1.
  if (mPrevLimitGain[c] >= gain)
  {
    ++mSeen.attacks;
    for (int k = 1; k <= n; ++k) ring[static_cast<size_t>((mPos + k) % mLen)] *= gain;
  }
  else
  {
    ++mSeen.releases;
    const float r = 1.f / static_cast<float>(n);
    for (int k = 1; k <= n; ++k)
    {
      const float w = static_cast<float>(k) * r;
      const float gk = (1.f - w) * mPrevLimitGain[c] + w * gain;
      ring[static_cast<size_t>((mPos + k) % mLen)] *= gk;
    }
  }
  mPrevLimitGain[c] = gain;
  mPeak[c] = kPeakFloor;
  mCount[c] = 0;
  mGainMeter[c] = gain;
}
