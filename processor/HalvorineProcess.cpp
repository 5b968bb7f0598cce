// The limiter. Channels are independent of one another, so a block is run
// channel by channel over chunks of frames: first every input of the chunk is
// read (the host's outputs may be its inputs), then each channel's look-ahead
// ring is advanced and limited and its output written. A gain update happens
// at most once per mMinUpdateSamples + 1 samples, so the search for the next
// update skips straight to the first frame that may hold one. The results
// are bit for bit those of running the twelve channels sample by sample.

#include <emmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Halvorine.h"

static_assert(FIRDelayComp12::kNumChannels == kNumChannels, "one delay line channel per limiter channel");

namespace
{
constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
constexpr unsigned int kFlushToZero = 0x8000;
constexpr unsigned int kDenormalsAreZero = 0x40;
// Non-finite values never enter the limiter or the dry path: they are taken as 0.
inline __m128 ZeroIfNotFinite(__m128 v)
{
  const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  return _mm_and_ps(v, _mm_cmple_ps(_mm_and_ps(v, absMask), _mm_set1_ps(FLT_MAX)));
}

inline float ZeroIfNotFinite(float v)
{
  return std::fabs(v) <= FLT_MAX ? v : 0.f;
}

inline __m128 Reverse(__m128 v)
{
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3));
}

// out[i] = ring[n-1-i], then ring[n-1-i] = in[i]: frames in time order against
// a ring that runs backwards.
void ExchangeReversed(float* ring, const float* in, float* out, int n)
{
  int i = 0;
  for (; i + 4 <= n; i += 4)
  {
    float* slot = ring + n - 4 - i;
    _mm_storeu_ps(out + i, Reverse(_mm_loadu_ps(slot)));
    _mm_storeu_ps(slot, Reverse(_mm_loadu_ps(in + i)));
  }
  for (; i < n; ++i)
  {
    out[i] = ring[n - 1 - i];
    ring[n - 1 - i] = in[i];
  }
}

// Largest of peak and |x[0..n)|; strictly greater only, as no NaN gets here.
float FoldPeak(float peak, const float* x, int n)
{
  int i = 0;
  if (n >= 4)
  {
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    __m128 m = _mm_set1_ps(peak);
    for (; i + 4 <= n; i += 4) m = _mm_max_ps(m, _mm_and_ps(_mm_loadu_ps(x + i), absMask));
    m = _mm_max_ps(m, _mm_movehl_ps(m, m));
    m = _mm_max_ss(m, _mm_shuffle_ps(m, m, 1));
    peak = _mm_cvtss_f32(m);
  }
  for (; i < n; ++i)
  {
    const float a = std::fabs(x[i]);
    if (a > peak) peak = a;
  }
  return peak;
}

// First frame t in [first, last] where x changes sign against x[t - 1]
// (exactly 0 is neither sign), or -1.
int FindSignChange(const float* x, int first, int last)
{
  int t = first;
  const __m128 zero = _mm_setzero_ps();
  for (; t + 3 <= last; t += 4)
  {
    const __m128 cur = _mm_loadu_ps(x + t);
    const __m128 prev = _mm_loadu_ps(x + t - 1);
    const __m128 down = _mm_and_ps(_mm_cmplt_ps(cur, zero), _mm_cmpgt_ps(prev, zero));
    const __m128 up = _mm_and_ps(_mm_cmpgt_ps(cur, zero), _mm_cmplt_ps(prev, zero));
    const int mask = _mm_movemask_ps(_mm_or_ps(down, up));
    if (mask) return t + __builtin_ctz(static_cast<unsigned int>(mask));
  }
  for (; t <= last; ++t)
    if ((x[t] < 0.f && x[t - 1] > 0.f) || (x[t] > 0.f && x[t - 1] < 0.f)) return t;
  return -1;
}

void Scale(float* s, int n, float gain)
{
  int i = 0;
  const __m128 g = _mm_set1_ps(gain);
  for (; i + 4 <= n; i += 4) _mm_storeu_ps(s + i, _mm_mul_ps(_mm_loadu_ps(s + i), g));
  for (; i < n; ++i) s[i] *= gain;
}

// Release over a run whose first sample is segment sample k0:
// g_k = (1 - k r) prevGain + (k r) newGain.
void Ramp(float* s, int n, int k0, float r, float prevGain, float newGain)
{
  int i = 0;
  const __m128 one = _mm_set1_ps(1.f);
  const __m128 four = _mm_set1_ps(4.f);
  const __m128 vr = _mm_set1_ps(r);
  const __m128 gp = _mm_set1_ps(prevGain);
  const __m128 gn = _mm_set1_ps(newGain);
  // Whole numbers below 2^24: the float lanes count exactly.
  __m128 k = _mm_setr_ps(static_cast<float>(k0), static_cast<float>(k0 + 1), static_cast<float>(k0 + 2),
                         static_cast<float>(k0 + 3));
  for (; i + 4 <= n; i += 4)
  {
    const __m128 w = _mm_mul_ps(k, vr);
    const __m128 g = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, w), gp), _mm_mul_ps(w, gn));
    _mm_storeu_ps(s + i, _mm_mul_ps(_mm_loadu_ps(s + i), g));
    k = _mm_add_ps(k, four);
  }
  for (; i < n; ++i)
  {
    const float w = static_cast<float>(k0 + i) * r;
    s[i] *= (1.f - w) * prevGain + w * newGain;
  }
}
} // namespace

struct Halvorine::BlockSettings
{
  int len;
  int minUpdate;
  int hold;
  float curveMaxGain;
  float releaseCoef;
  float releaseRetain;
  float outTrim;
  float drive[kNumChannels];
  float ceiling[kNumChannels];
  float audible[kNumChannels]; // 1 or 0
  bool dryOut[kNumChannels];   // global or channel bypass
  bool updates[kNumChannels];  // channel 1 always, others while connected
};

bool Halvorine::IsSetUp() const
{
  if (mLookAheadLen <= LimiterWork::kChunk || mDelayComp->mDelaySamples != mLookAheadLen) return false;
  for (int c = 0; c < kNumChannels; ++c)
    if (static_cast<int>(mLookAheadBuf[c].size()) != mLookAheadLen ||
        static_cast<int>(mDelayComp->mDelayBuffers[c].size()) != mLookAheadLen)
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
  float* undriven = mWork.mUndriven;
  for (int c = 0; c < kNumChannels; ++c)
  {
    const double* in = inputs[c] + offset;
    float* driven = mWork.mDriven[c];
    driven[0] = mPrevSample[c];
    float* x = driven + 1;
    const float drive = s.drive[c];
    const __m128 vDrive = _mm_set1_ps(drive);
    int t = 0;
    for (; t + 4 <= nFrames; t += 4)
    {
      const __m128 lo = _mm_cvtpd_ps(_mm_loadu_pd(in + t));
      const __m128 hi = _mm_cvtpd_ps(_mm_loadu_pd(in + t + 2));
      const __m128 f = ZeroIfNotFinite(_mm_movelh_ps(lo, hi));
      _mm_storeu_ps(undriven + t, f);
      _mm_storeu_ps(x + t, ZeroIfNotFinite(_mm_mul_ps(f, vDrive)));
    }
    for (; t < nFrames; ++t)
    {
      const float f = ZeroIfNotFinite(static_cast<float>(in[t]));
      undriven[t] = f;
      x[t] = ZeroIfNotFinite(f * drive);
    }
    mDelayComp->DelayChannel(c, undriven, mWork.mDry[c], nFrames);
    mInSample[c] = x[nFrames - 1];
    mDrySample[c] = mWork.mDry[c][nFrames - 1];
  }
}

void Halvorine::LimitChannel(int c, int nFrames, const BlockSettings& s)
{
  const int len = s.len;
  float* ring = mLookAheadBuf[c].data();
  const float* x = mWork.mDriven[c] + 1; // x[-1]: the sample before the chunk
  float* ringOut = mWork.mRingOut;
  const int pos0 = mLookAheadPos;
  // Ring position of frame t: one step back per frame.
  auto positionOf = [pos0, len](int t) {
    const int p = pos0 - 1 - t;
    return p < 0 ? p + len : p;
  };
  // Frames [from, to): the sample leaving the ring goes out, the new one in.
  auto exchange = [&](int from, int to) {
    while (from < to)
    {
      const int p = positionOf(from);
      const int run = std::min(to - from, p + 1);
      ExchangeReversed(ring + p - run + 1, x + from, ringOut + from, run);
      from += run;
    }
  };

  // The count before frame t. An unconnected channel is not updated and its
  // count stops at len - 1; its peak keeps the largest sample since its last
  // update.
  int count = std::clamp(mSamplesSinceUpdate[c], 0, len - 1);
  float peak = mPeak[c];
  if (s.updates[c] && count >= len - 1)
  {
    // Connected again after at least a ring's worth of samples without an
    // update: the sample about to leave has no gain yet. Update now, as at
    // the end of the previous frame, so the whole ring but the newest sample
    // gets a gain from that conservative peak before anything leaves.
    UpdateGain(c, len - 1, pos0, peak, s);
    peak = kPeakFloor;
    if (std::fabs(x[-1]) > peak) peak = std::fabs(x[-1]);
    count = 0;
  }
  int t = 0;
  int exchanged = 0;
  while (s.updates[c] && t < nFrames)
  {
    const int first = t + std::max(0, s.minUpdate - count);
    if (first >= nFrames) break;
    const int forced = t + std::max(0, (len - 2) - count);
    int tu = FindSignChange(x, first, std::min(forced, nFrames - 1));
    if (tu < 0)
    {
      if (forced >= nFrames) break;
      tu = forced;
    }
    peak = FoldPeak(peak, x + t, tu - t);
    exchange(exchanged, tu + 1);
    exchanged = tu + 1;
    UpdateGain(c, std::min(count + (tu - t) + 1, len - 1), positionOf(tu), peak, s);
    peak = kPeakFloor;
    const float a = std::fabs(x[tu]);
    if (a > peak) peak = a;
    count = 0;
    t = tu + 1;
  }
  peak = FoldPeak(peak, x + t, nFrames - t);
  count = std::min(count + (nFrames - t), len - 1);
  exchange(exchanged, nFrames);

  mPeak[c] = peak;
  mSamplesSinceUpdate[c] = count;
  mPrevSample[c] = x[nFrames - 1];
}

void Halvorine::UpdateGain(int c, int n, int pos, float peak, const BlockSettings& s)
{
  const float q = s.ceiling[c] / peak;
  const float target = s.curveMaxGain < q ? s.curveMaxGain : q;
  const float gain0 = mLimitGain[c];
  float gain = gain0 > target ? target : target * s.releaseCoef + gain0 * s.releaseRetain;
  if (1.f < gain) gain = 1.f;
  mLimitGain[c] = gain;

  if (mHeldGainMeter[c].load(kRelaxed) > gain)
  {
    mHeldGainMeter[c].store(gain, kRelaxed);
    mHoldCount[c].store(s.hold, kRelaxed);
  }

  // The segment: the n samples before the current one, at pos + 1 .. pos + n.
  const float prevGain = mPrevLimitGain[c];
  const bool release = prevGain < gain;
  const float r = release ? 1.f / static_cast<float>(n) : 0.f;
  float* ring = mLookAheadBuf[c].data();
  const int len = s.len;
  int k = 1;
  int p = pos + 1 == len ? 0 : pos + 1;
  while (k <= n)
  {
    const int run = std::min(n - k + 1, len - p);
    if (release) Ramp(ring + p, run, k, r, prevGain, gain);
    else if (gain != 1.f) Scale(ring + p, run, gain); // x 1 changes no sample
    k += run;
    p = 0;
  }

  mPrevLimitGain[c] = gain;
  mGainMeter[c].store(gain, kRelaxed);
}

void Halvorine::WriteChannel(int c, double* out, int nFrames, const BlockSettings& s)
{
  auto store = [out](int t, __m128 v) {
    _mm_storeu_pd(out + t, _mm_cvtps_pd(v));
    _mm_storeu_pd(out + t + 2, _mm_cvtps_pd(_mm_movehl_ps(v, v)));
  };
  int t = 0;
  if (s.dryOut[c])
  {
    // The delayed input as it came in: no trim, whatever the isolate switches say.
    const float* dry = mWork.mDry[c];
    for (; t + 4 <= nFrames; t += 4) store(t, _mm_loadu_ps(dry + t));
    for (; t < nFrames; ++t) out[t] = static_cast<double>(dry[t]);
    mOutSample[c] = dry[nFrames - 1];
    return;
  }
  // (sample x output trim) x audible, as two products.
  const float* limited = mWork.mRingOut;
  const float trim = s.outTrim;
  const float audible = s.audible[c];
  const __m128 vTrim = _mm_set1_ps(trim);
  const __m128 vAudible = _mm_set1_ps(audible);
  for (; t + 4 <= nFrames; t += 4) store(t, _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(limited + t), vTrim), vAudible));
  for (; t < nFrames; ++t) out[t] = static_cast<double>((limited[t] * trim) * audible);
  mOutSample[c] = (limited[nFrames - 1] * trim) * audible;
}
