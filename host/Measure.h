#pragma once
// Level measures the render report prints. All levels are peaks of single
// samples; non-finite samples are counted apart and never become a peak.

#include <cmath>
#include <limits>

// The gain-reduction measure: the input and the latency-aligned output are
// cut into windows of kReductionWindowSec; in each window whose input peak is
// at least kReductionFloorDb, the drop is input peak over output peak, in dB.
// The largest drop over all windows is the channel's maximum gain reduction.
// Windows rather than single samples keep the figure meaningful when the
// output is not an exact multiple of the input sample by sample (a gain ramp
// across a zero crossing, a sample of misalignment).
constexpr double kReductionWindowSec = 0.010;
constexpr double kReductionFloorDb = -60.0;

struct PeakResult
{
  double peak = 0.0;  // largest finite magnitude
  long nonFinite = 0; // NaN or infinite samples seen
};

PeakResult MeasurePeak(const float* x, long n);

// 20 log10(linear); -inf for 0.
double LinearToDb(double linear);

// Largest drop (dB) of out[t + outOffset] below in[t], measured over windows
// of windowFrames input frames as described above. Frames whose aligned output
// lies outside [0, outFrames) are left out. Returns NaN when no window has an
// input peak at or above floorDb, +inf when such a window's output is silent.
// A negative result means the output is louder than the input everywhere.
double MaxGainReductionDb(const float* in, long inFrames, const float* out, long outFrames, long outOffset,
                          long windowFrames, double floorDb = kReductionFloorDb);
