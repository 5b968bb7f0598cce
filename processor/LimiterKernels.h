#pragma once
// SSE2 inner loops of the limiter. Every lane computes exactly the
// single-precision operations of the one-sample-at-a-time form, in the same
// order, so results are bit for bit the same.

#include <emmintrin.h>

#include <cfloat>
#include <cmath>

namespace limiter
{
inline __m128 AbsMask()
{
  return _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
}

// Non-finite values never enter the limiter or the dry path: they are taken as 0.
inline __m128 ZeroIfNotFinite(__m128 v)
{
  return _mm_and_ps(v, _mm_cmple_ps(_mm_and_ps(v, AbsMask()), _mm_set1_ps(FLT_MAX)));
}

inline float ZeroIfNotFinite(float v)
{
  return std::fabs(v) <= FLT_MAX ? v : 0.f;
}

inline __m128 Reverse(__m128 v)
{
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3));
}

inline void StoreAsDouble(double* out, __m128 v)
{
  _mm_storeu_pd(out, _mm_cvtps_pd(v));
  _mm_storeu_pd(out + 2, _mm_cvtps_pd(_mm_movehl_ps(v, v)));
}

inline bool IsSignChange(float x, float prev)
{
  return (x < 0.f && prev > 0.f) || (x > 0.f && prev < 0.f);
}

// Folds |x[0..n)| into peak (strictly greater only; no NaN reaches here).
inline float FoldPeak(float peak, const float* x, int n)
{
  int i = 0;
  if (n >= 4)
  {
    const __m128 absMask = AbsMask();
    __m128 m = _mm_set1_ps(peak);
#pragma GCC unroll 2
    for (; i + 4 <= n; i += 4) m = _mm_max_ps(m, _mm_and_ps(_mm_loadu_ps(x + i), absMask));
    m = _mm_max_ps(m, _mm_movehl_ps(m, m));
    m = _mm_max_ss(m, _mm_shuffle_ps(m, m, 1));
    peak = _mm_cvtss_f32(m);
  }
  for (; i < n; ++i)
    if (std::fabs(x[i]) > peak) peak = std::fabs(x[i]);
  return peak;
}

// First frame t in [first, last] whose sample changes sign against x[t - 1]
// (exactly 0 has no sign), or -1. The magnitudes of the frames before it are
// folded into peak.
inline int FindSignChange(const float* x, int first, int last, float& peak)
{
  int t = first;
  if (t + 3 <= last)
  {
    const __m128 zero = _mm_setzero_ps();
    const __m128 absMask = AbsMask();
    __m128 m = _mm_set1_ps(peak);
    for (; t + 3 <= last; t += 4)
    {
      const __m128 cur = _mm_loadu_ps(x + t);
      const __m128 prev = _mm_loadu_ps(x + t - 1);
      // Signs differ and neither is zero.
      const __m128 change = _mm_and_ps(_mm_xor_ps(cur, prev),
                                       _mm_and_ps(_mm_cmpneq_ps(cur, zero), _mm_cmpneq_ps(prev, zero)));
      const int mask = _mm_movemask_ps(change);
      if (mask)
      {
        const int change = t + __builtin_ctz(static_cast<unsigned int>(mask));
        m = _mm_max_ps(m, _mm_movehl_ps(m, m));
        m = _mm_max_ss(m, _mm_shuffle_ps(m, m, 1));
        peak = _mm_cvtss_f32(m);
        for (int i = t; i < change; ++i)
          if (std::fabs(x[i]) > peak) peak = std::fabs(x[i]);
        return change;
      }
      m = _mm_max_ps(m, _mm_and_ps(cur, absMask));
    }
    m = _mm_max_ps(m, _mm_movehl_ps(m, m));
    m = _mm_max_ss(m, _mm_shuffle_ps(m, m, 1));
    peak = _mm_cvtss_f32(m);
  }
  for (; t <= last; ++t)
  {
    if (IsSignChange(x[t], x[t - 1])) return t;
    if (std::fabs(x[t]) > peak) peak = std::fabs(x[t]);
  }
  return -1;
}

// Output: ((s x gain) x trim) x audible, or (s x trim) x audible for samples
// that got no gain. With trim and audible both 1 (kUnity) those two products
// change nothing and are left out.
template <bool kUnity>
inline __m128 TrimAndMute(__m128 v, __m128 trim, __m128 audible)
{
  return kUnity ? v : _mm_mul_ps(_mm_mul_ps(v, trim), audible);
}

template <bool kUnity>
inline float TrimAndMute(float v, float trim, float audible)
{
  return kUnity ? v : (v * trim) * audible;
}

template <bool kUnity>
inline void WritePlain(double* out, const float* s, int n, float trim, float audible)
{
  int i = 0;
  const __m128 vt = _mm_set1_ps(trim), va = _mm_set1_ps(audible);
#pragma GCC unroll 2
  for (; i + 4 <= n; i += 4) StoreAsDouble(out + i, TrimAndMute<kUnity>(_mm_loadu_ps(s + i), vt, va));
  for (; i < n; ++i) out[i] = static_cast<double>(TrimAndMute<kUnity>(s[i], trim, audible));
}

template <bool kUnity>
inline void WriteScaled(double* out, const float* s, int n, float gain, float trim, float audible)
{
  int i = 0;
  const __m128 vg = _mm_set1_ps(gain), vt = _mm_set1_ps(trim), va = _mm_set1_ps(audible);
#pragma GCC unroll 2
  for (; i + 4 <= n; i += 4)
    StoreAsDouble(out + i, TrimAndMute<kUnity>(_mm_mul_ps(_mm_loadu_ps(s + i), vg), vt, va));
  for (; i < n; ++i) out[i] = static_cast<double>(TrimAndMute<kUnity>(s[i] * gain, trim, audible));
}

// A release: the sample k of its segment (k counted back from the newest, k0
// for s[0] and one less for each following sample) gets
// g = (1 - k r) prevGain + (k r) gain.
template <bool kUnity>
inline void WriteRamp(double* out, const float* s, int n, int k0, float r, float prevGain, float gain, float trim,
                      float audible)
{
  int i = 0;
  const __m128 one = _mm_set1_ps(1.f), four = _mm_set1_ps(4.f), vr = _mm_set1_ps(r);
  const __m128 gp = _mm_set1_ps(prevGain), gn = _mm_set1_ps(gain);
  const __m128 vt = _mm_set1_ps(trim), va = _mm_set1_ps(audible);
  // Whole numbers below 2^24: the float lanes count exactly.
  __m128 k = _mm_setr_ps(static_cast<float>(k0), static_cast<float>(k0 - 1), static_cast<float>(k0 - 2),
                         static_cast<float>(k0 - 3));
#pragma GCC unroll 2
  for (; i + 4 <= n; i += 4)
  {
    const __m128 w = _mm_mul_ps(k, vr);
    const __m128 g = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, w), gp), _mm_mul_ps(w, gn));
    StoreAsDouble(out + i, TrimAndMute<kUnity>(_mm_mul_ps(_mm_loadu_ps(s + i), g), vt, va));
    k = _mm_sub_ps(k, four);
  }
  for (; i < n; ++i)
  {
    const float w = static_cast<float>(k0 - i) * r;
    const float g = (1.f - w) * prevGain + w * gain;
    out[i] = static_cast<double>(TrimAndMute<kUnity>(s[i] * g, trim, audible));
  }
}

inline void WriteDry(double* out, const float* dry, int n)
{
  int i = 0;
#pragma GCC unroll 2
  for (; i + 4 <= n; i += 4) StoreAsDouble(out + i, _mm_loadu_ps(dry + i));
  for (; i < n; ++i) out[i] = static_cast<double>(dry[i]);
}
} // namespace limiter

namespace limiter
{
// Input of one channel over frames without a wrap of the dry delay line:
// rounded to single precision (the dry sample) and written into the dry line,
// whose previous content goes to dryOut when the output needs it; then driven
// (the limiter's sample) into x. Returns false if a driven sample is not
// finite; SanitizeRun then redoes the writes (what was read out stays valid).
template <bool kDryOut>
inline bool ReadRun(const double* in, float* dry, float* x, float* dryOut, int n, float drive)
{
  const __m128 vDrive = _mm_set1_ps(drive);
  const __m128 absMask = AbsMask(), largest = _mm_set1_ps(FLT_MAX);
  __m128 bad = _mm_setzero_ps();
  int i = 0;
#pragma GCC unroll 2
  for (; i + 4 <= n; i += 4)
  {
    const __m128 f = _mm_movelh_ps(_mm_cvtpd_ps(_mm_loadu_pd(in + i)), _mm_cvtpd_ps(_mm_loadu_pd(in + i + 2)));
    if (kDryOut) _mm_storeu_ps(dryOut + i, _mm_loadu_ps(dry + i));
    _mm_storeu_ps(dry + i, f);
    // A driven sample is finite only if its input sample is (the drive is a
    // finite factor above 0).
    const __m128 xv = _mm_mul_ps(f, vDrive);
    bad = _mm_or_ps(bad, _mm_cmpnle_ps(_mm_and_ps(xv, absMask), largest));
    _mm_storeu_ps(x + i, xv);
  }
  bool finite = _mm_movemask_ps(bad) == 0;
  for (; i < n; ++i)
  {
    const float f = static_cast<float>(in[i]);
    if (kDryOut) dryOut[i] = dry[i];
    dry[i] = f;
    x[i] = f * drive;
    finite = finite && std::fabs(x[i]) <= FLT_MAX;
  }
  return finite;
}

// The writes of ReadRun again, with every non-finite value taken as 0.
inline void SanitizeRun(const double* in, float* dry, float* x, int n, float drive)
{
  for (int i = 0; i < n; ++i)
  {
    const float f = ZeroIfNotFinite(static_cast<float>(in[i]));
    dry[i] = f;
    x[i] = ZeroIfNotFinite(f * drive);
  }
}
} // namespace limiter
