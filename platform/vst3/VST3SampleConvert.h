#pragma once
// Sample-format conversion between a host's single-precision buffers and the
// double-precision buffers ProcessBlock works on. Vectorised for the widest
// instruction set the processor has; realtime-safe.

namespace vst3convert
{
void ToDouble(const float* src, double* dst, int n);
void ToFloat(const double* src, float* dst, int n);
} // namespace vst3convert
