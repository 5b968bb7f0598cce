/*
 * Computes the level figures the render report prints: buffer peaks that skip non-finite samples,
 * the dB conversion, and the windowed gain-reduction measure, which runs the peak measure on
 * matching slices of the input and the latency-shifted output.
 */
#include "Measure.h"

#include <algorithm>

PeakResult MeasurePeak(const float* x, long n)
{
  PeakResult r;
  for (long i = 0; i < n; ++i)
  {
    const double v = x[i];
    // A NaN is only counted, because it would make std::max depend on argument order. An infinity
    // is only counted, because it would otherwise become the peak.
    if (!std::isfinite(v))
      ++r.nonFinite;
    else
      r.peak = std::max(r.peak, std::fabs(v));
  }
  return r;
}

double LinearToDb(double linear)
{
  if (linear <= 0.0) return -std::numeric_limits<double>::infinity();
  return 20.0 * std::log10(linear);
}

double MaxGainReductionDb(const float* in, long inFrames, const float* out, long outFrames, long outOffset,
                          long windowFrames, double floorDb)
{
  const double floorLin = std::pow(10.0, floorDb / 20.0);
  windowFrames = std::max(1L, windowFrames);
  // Input frames whose aligned output exists.
  const long first = std::max(0L, -outOffset);
  // Example: with inFrames 1000, outFrames 1000 and outOffset 256, first is 0 and last is 744, so
  // the last 256 input frames are skipped because their output would lie past the end.
  const long last = std::min(inFrames, outFrames - outOffset); // exclusive
  double worst = std::numeric_limits<double>::quiet_NaN();
  for (long start = first; start < last; start += windowFrames)
  {
    const long end = std::min(last, start + windowFrames);
    const double inPeak = MeasurePeak(in + start, end - start).peak;
    if (inPeak < floorLin) continue;
    const double outPeak = MeasurePeak(out + start + outOffset, end - start).peak;
    const double drop =
      outPeak > 0.0 ? LinearToDb(inPeak) - LinearToDb(outPeak) : std::numeric_limits<double>::infinity();
    // worst starts as NaN, so any drop replaces it, even a negative one. If every window is below
    // the floor, the result stays NaN.
    if (std::isnan(worst) || drop > worst) worst = drop;
  }
  return worst;
}
