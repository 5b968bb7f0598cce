#pragma once
// SSE2 inner loops of the limiter. Every lane computes exactly the
// single-precision operations of the one-sample-at-a-time form, in the same
// order, so results are bit for bit the same.

#include <emmintrin.h>

#include <cfloat>
#include <cmath>

namespace limiter
{
inline __m128 AbsMask() { return _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)); }

// Non-finite values never enter the limiter or the dry path: they are taken as 0.
inline float ZeroIfNotFinite(float v) { return std::fabs(v) <= FLT_MAX ? v : 0.f; }

// Output stores, to the host's precision: four values, the first n (1 to 3)
// of four, and four floats copied from memory. Doubles are the floats widened.
inline void Store(double* out, __m128 v)
{
  _mm_storeu_pd(out, _mm_cvtps_pd(v));
  _mm_storeu_pd(out + 2, _mm_cvtps_pd(_mm_movehl_ps(v, v)));
}

inline void Store(float* out, __m128 v) { _mm_storeu_ps(out, v); }

inline void StorePart(double* out, __m128 v, int n)
{
  const __m128d low = _mm_cvtps_pd(v);
  if (n >= 2)
    _mm_storeu_pd(out, low);
  else
    _mm_store_sd(out, low);
  if (n == 3) _mm_store_sd(out + 2, _mm_cvtps_pd(_mm_movehl_ps(v, v)));
}

inline void StorePart(float* out, __m128 v, int n)
{
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, v);
  for (int i = 0; i < n; ++i) out[i] = lanes[i];
}

inline void Copy4(double* out, const float* s)
{
  _mm_storeu_pd(out, _mm_cvtps_pd(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(s))));
  _mm_storeu_pd(out + 2, _mm_cvtps_pd(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(s + 2))));
}

inline void Copy4(float* out, const float* s) { _mm_storeu_ps(out, _mm_loadu_ps(s)); }

// Input loads, rounded to single precision. A double input is rounded by the
// conversion, which flushes a result below the normal range to a signed zero
// (flush-to-zero is on in the block). A float input gets the same outcome: a
// denormal becomes the zero of its sign, so both precisions of a host feed
// the limiter the same samples.
inline __m128 Load4(const double* in)
{
  return _mm_movelh_ps(_mm_cvtpd_ps(_mm_loadu_pd(in)), _mm_cvtpd_ps(_mm_loadu_pd(in + 2)));
}

inline __m128 Load4(const float* in)
{
  const __m128 v = _mm_loadu_ps(in);
  const __m128 absMask = AbsMask();
  const __m128 tiny = _mm_cmplt_ps(_mm_and_ps(v, absMask), _mm_set1_ps(FLT_MIN));
  return _mm_andnot_ps(_mm_and_ps(tiny, absMask), v);
}

inline float Load1(const double* in) { return static_cast<float>(*in); }

inline float Load1(const float* in) { return std::fabs(*in) < FLT_MIN ? std::copysign(0.f, *in) : *in; }

inline float HorizontalMax(__m128 m)
{
  m = _mm_max_ps(m, _mm_movehl_ps(m, m));
  m = _mm_max_ss(m, _mm_shuffle_ps(m, m, 1));
  return _mm_cvtss_f32(m);
}

// Mask of the first n (0 to 4) lanes.
inline __m128 LeadingLanes(int n)
{
  alignas(16) static const int kMasks[5][4] = {
    {0, 0, 0, 0}, {-1, 0, 0, 0}, {-1, -1, 0, 0}, {-1, -1, -1, 0}, {-1, -1, -1, -1}};
  return _mm_load_ps(reinterpret_cast<const float*>(kMasks[n]));
}

// m with |v| folded in for the first n lanes (the others give 0, and every
// peak is above 0).
inline __m128 FoldLeading(__m128 m, __m128 v, int n)
{
  return _mm_max_ps(m, _mm_and_ps(_mm_and_ps(v, AbsMask()), LeadingLanes(n)));
}

// Folds |x[0..n)| into peak (strictly greater only; no NaN reaches here).
// Reads up to 3 samples past the end (the ring has room for them).
inline float FoldPeak(float peak, const float* x, int n)
{
  const __m128 absMask = AbsMask();
  __m128 m = _mm_set1_ps(peak);
  int i = 0;
#pragma GCC unroll 2
  for (; i + 4 <= n; i += 4) m = _mm_max_ps(m, _mm_and_ps(_mm_loadu_ps(x + i), absMask));
  if (i < n) m = FoldLeading(m, _mm_loadu_ps(x + i), n - i);
  return HorizontalMax(m);
}

// Lanes whose sample has the other sign than the one before (exactly 0 has
// no sign): their sign bits differ and neither is zero.
inline __m128 SignChanges(__m128 cur, __m128 prev)
{
  const __m128 zero = _mm_setzero_ps();
  return _mm_and_ps(_mm_xor_ps(cur, prev), _mm_and_ps(_mm_cmpneq_ps(cur, zero), _mm_cmpneq_ps(prev, zero)));
}

// First frame t in [first, last] whose sample changes sign against x[t - 1],
// or -1. The magnitudes of the frames before it are folded into peak. Reads
// up to 3 samples past last.
inline int FindSignChange(const float* x, int first, int last, float& peak)
{
  const __m128 absMask = AbsMask();
  __m128 m0 = _mm_set1_ps(peak), m1 = m0;
  int t = first;
  int found = -1;
  for (; t + 7 <= last; t += 8)
  {
    const __m128 c0 = _mm_loadu_ps(x + t), c1 = _mm_loadu_ps(x + t + 4);
    const __m128 ch0 = SignChanges(c0, _mm_loadu_ps(x + t - 1));
    const __m128 ch1 = SignChanges(c1, _mm_loadu_ps(x + t + 3));
    if (_mm_movemask_ps(_mm_or_ps(ch0, ch1)))
    {
      const int lane = __builtin_ctz(static_cast<unsigned int>(_mm_movemask_ps(ch0) | (_mm_movemask_ps(ch1) << 4)));
      m0 = FoldLeading(m0, c0, lane < 4 ? lane : 4);
      m1 = FoldLeading(m1, c1, lane > 4 ? lane - 4 : 0);
      found = t + lane;
      break;
    }
    m0 = _mm_max_ps(m0, _mm_and_ps(c0, absMask));
    m1 = _mm_max_ps(m1, _mm_and_ps(c1, absMask));
  }
  // At most 7 frames left: one or two vectors, counting only lanes up to last.
  for (; found < 0 && t <= last; t += 4)
  {
    const int lanes = last - t + 1 < 4 ? last - t + 1 : 4;
    const __m128 c0 = _mm_loadu_ps(x + t);
    const int mask = _mm_movemask_ps(SignChanges(c0, _mm_loadu_ps(x + t - 1))) & ((1 << lanes) - 1);
    const int lane = mask ? __builtin_ctz(static_cast<unsigned int>(mask)) : lanes;
    m0 = FoldLeading(m0, c0, lane);
    if (mask) found = t + lane;
  }
  peak = HorizontalMax(_mm_max_ps(m0, m1));
  return found;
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

// Writes the outputs of a run, four at a time from value(i). A run that is
// not a multiple of 4 ends with one more vector, reading up to 3 samples past
// its end (the buffers have room for them). With overrun, that vector is
// stored whole: there are at least 4 more outputs after the run, which the
// next run writes again. Otherwise only the run's own outputs are stored.
template <class T, class Value>
inline void WriteRun(T* out, int n, bool overrun, Value value)
{
  int i = 0;
  if (overrun)
  {
#pragma GCC unroll 2
    for (; i < n; i += 4) Store(out + i, value(i));
    return;
  }
#pragma GCC unroll 2
  for (; i + 4 <= n; i += 4) Store(out + i, value(i));
  if (i < n) StorePart(out + i, value(i), n - i);
}

template <bool kUnity, class T>
inline void WritePlain(T* out, const float* s, int n, float trim, float audible, bool overrun)
{
  const __m128 vt = _mm_set1_ps(trim), va = _mm_set1_ps(audible);
  WriteRun(out, n, overrun, [&](int i) { return TrimAndMute<kUnity>(_mm_loadu_ps(s + i), vt, va); });
}

template <bool kUnity, class T>
inline void WriteScaled(T* out, const float* s, int n, float gain, float trim, float audible, bool overrun)
{
  const __m128 vg = _mm_set1_ps(gain), vt = _mm_set1_ps(trim), va = _mm_set1_ps(audible);
  WriteRun(out, n, overrun, [&](int i) { return TrimAndMute<kUnity>(_mm_mul_ps(_mm_loadu_ps(s + i), vg), vt, va); });
}

// A release: the sample k of its segment (k counted back from the newest, k0
// for s[0] and one less for each following sample) gets
// g = (1 - k r) prevGain + (k r) gain.
template <bool kUnity, class T>
inline void WriteRamp(T* out, const float* s, int n, int k0, float r, float prevGain, float gain, float trim,
                      float audible, bool overrun)
{
  const __m128 one = _mm_set1_ps(1.f), four = _mm_set1_ps(4.f), vr = _mm_set1_ps(r);
  const __m128 gp = _mm_set1_ps(prevGain), gn = _mm_set1_ps(gain);
  const __m128 vt = _mm_set1_ps(trim), va = _mm_set1_ps(audible);
  // Whole numbers below 2^24: the float lanes count exactly. WriteRun asks
  // for the vectors in order, so k steps along with them.
  __m128 k = _mm_sub_ps(_mm_set1_ps(static_cast<float>(k0)), _mm_setr_ps(0.f, 1.f, 2.f, 3.f));
  WriteRun(out, n, overrun, [&](int i) {
    const __m128 w = _mm_mul_ps(k, vr);
    k = _mm_sub_ps(k, four);
    const __m128 g = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, w), gp), _mm_mul_ps(w, gn));
    return TrimAndMute<kUnity>(_mm_mul_ps(_mm_loadu_ps(s + i), g), vt, va);
  });
}

template <class T>
inline void WriteDry(T* out, const float* dry, int n)
{
  int i = 0;
#pragma GCC unroll 2
  for (; i + 4 <= n; i += 4) Copy4(out + i, dry + i);
  if (i < n) StorePart(out + i, _mm_loadu_ps(dry + i), n - i);
}
} // namespace limiter

namespace limiter
{
// Whether every sample of in[0..n) is +0.0 (all bits clear).
inline bool AllZeroBits(const float* in, int n)
{
  __m128i any = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= n; i += 4) any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
  for (; i < n; ++i) any = _mm_or_si128(any, _mm_castps_si128(_mm_load_ss(in + i)));
  return _mm_movemask_epi8(_mm_cmpeq_epi32(any, _mm_setzero_si128())) == 0xFFFF;
}

// Input of one channel (double or float) over frames without a wrap of the
// dry delay line: rounded to single precision (the dry sample) and written into the dry line,
// whose previous content goes to dryOut when the output needs it; then driven
// (the limiter's sample) into x. Returns false if a driven sample is not
// finite; SanitizeRun then redoes the writes (what was read out stays valid).
template <bool kDryOut, class T>
inline bool ReadRun(const T* in, float* dry, float* x, float* dryOut, int n, float drive)
{
  const __m128 vDrive = _mm_set1_ps(drive);
  const __m128 absMask = AbsMask(), largest = _mm_set1_ps(FLT_MAX);
  __m128 bad = _mm_setzero_ps();
  int i = 0;
#pragma GCC unroll 2
  for (; i + 4 <= n; i += 4)
  {
    const __m128 f = Load4(in + i);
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
    const float f = Load1(in + i);
    if (kDryOut) dryOut[i] = dry[i];
    dry[i] = f;
    x[i] = f * drive;
    finite = finite && std::fabs(x[i]) <= FLT_MAX;
  }
  return finite;
}

// The writes of ReadRun again, with every non-finite value taken as 0.
template <class T>
inline void SanitizeRun(const T* in, float* dry, float* x, int n, float drive)
{
  for (int i = 0; i < n; ++i)
  {
    const float f = ZeroIfNotFinite(Load1(in + i));
    dry[i] = f;
    x[i] = ZeroIfNotFinite(f * drive);
  }
}
} // namespace limiter
