/*
 * Converts sample blocks between float and double using loops compiled three times, once per
 * instruction set. Each call picks one copy by asking the processor which extensions it has.
 */
#include "VST3SampleConvert.h"

// A scalar conversion loop runs into the conversion instructions' dependency
// on their destination register; vectorised it costs a fraction. The loops
// are compiled once per instruction set and chosen at run time.

namespace
{
// Both loops take __restrict pointers, so src and dst must not overlap; an n of zero or less
// writes nothing.
#define HALVORINE_CONVERT_LOOPS(suffix, isa)                                                              \
  __attribute__((target(isa), optimize("tree-vectorize"))) void ToDouble##suffix(                          \
    const float* __restrict src, double* __restrict dst, int n)                                               \
  {                                                                                                           \
    for (int i = 0; i < n; ++i) dst[i] = static_cast<double>(src[i]);                                          \
  }                                                                                                           \
  __attribute__((target(isa), optimize("tree-vectorize"))) void ToFloat##suffix(                           \
    const double* __restrict src, float* __restrict dst, int n)                                               \
  {                                                                                                           \
    for (int i = 0; i < n; ++i) dst[i] = static_cast<float>(src[i]);                                           \
  }

HALVORINE_CONVERT_LOOPS(Avx512, "avx512f")
HALVORINE_CONVERT_LOOPS(Avx2, "avx2")
HALVORINE_CONVERT_LOOPS(Sse2, "sse2")
#undef HALVORINE_CONVERT_LOOPS
} // namespace

namespace vst3convert
{
void ToDouble(const float* src, double* dst, int n)
{
  // Checked from widest to narrowest, on every call; every x86-64 processor has SSE2, so that copy
  // needs no test.
  if (__builtin_cpu_supports("avx512f")) ToDoubleAvx512(src, dst, n);
  else if (__builtin_cpu_supports("avx2")) ToDoubleAvx2(src, dst, n);
  else ToDoubleSse2(src, dst, n);
}

void ToFloat(const double* src, float* dst, int n)
{
  if (__builtin_cpu_supports("avx512f")) ToFloatAvx512(src, dst, n);
  else if (__builtin_cpu_supports("avx2")) ToFloatAvx2(src, dst, n);
  else ToFloatSse2(src, dst, n);
}
} // namespace vst3convert
