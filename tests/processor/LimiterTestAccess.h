#pragma once
// The tests' way to the limiter's private counters and resting channels.

#include "Halvorine.h"

struct LimiterTestAccess
{
  static void SetFrameIndex(Halvorine& p, uint32_t frame) { p.mFrameIndex = frame; }
  static uint32_t FrameIndex(const Halvorine& p) { return p.mFrameIndex; }
  static int HistoryPos(const Halvorine& p) { return p.mHistoryPos; }
  static int PendingSegments(const Halvorine& p, int c) { return p.mSegments[c].mCount; }
  static bool Resting(const Halvorine& p, int c) { return (p.mRestingMask >> c) & 1u; }
  // Writes the zeros resting channels owe their rings and dry lines, as
  // waking does, so that the buffers can be compared; changes no output.
  static void WakeRestingChannels(Halvorine& p)
  {
    for (int c = 0; c < kNumChannels; ++c)
      if ((p.mRestingMask >> c) & 1u) p.Wake(c);
  }
};
