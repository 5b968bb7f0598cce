#pragma once
// Test-only access to the limiter's internal counters and resting channels.

#include "Halvorine.h"

struct LimiterTestAccess
{
  static void SetFrameIndex(Halvorine& p, uint32_t frame) { p.mFrameIndex = frame; }
  static bool Resting(const Halvorine& p, int c) { return (p.mRestingMask >> c) & 1u; }
  // Writes the zeros resting channels owe their rings and dry lines, as
  // waking does, so that the buffers can be compared; changes no output.
  static void WakeRestingChannels(Halvorine& p)
  {
    for (int c = 0; c < kNumChannels; ++c)
      if ((p.mRestingMask >> c) & 1u) p.Wake(c);
  }
};
