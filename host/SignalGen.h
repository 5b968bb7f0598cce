#pragma once
// A music-like multichannel test signal: per channel a chord of harmonic
// tones that changes every two beats, noise hits of varying level on a
// channel-specific rhythm, kicks on the front and LFE channels, and one lone
// sharp click; each channel is scaled to its own peak level, so some of them
// peak above 0 dBFS (the file is 32-bit float) and some far below.

#include "WavFile.h"

#include <cstdint>

struct SignalSpec
{
  int channels = 12;
  int sampleRate = 48000;
  double seconds = 6.0;
  uint32_t seed = 1;
};

// Peak level (dBFS) of channel c, 0-based; the 7.1.4 order puts the loudest
// content in front.
double TestSignalPeakDb(int channel);

// Deterministic for a given spec. Twelve channels are tagged as 7.1.4.
AudioData GenerateTestSignal(const SignalSpec& spec);
