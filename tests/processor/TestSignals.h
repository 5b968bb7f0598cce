#pragma once
// Deterministic test signals for twelve channels.

#include <cmath>
#include <cstdint>
#include <random>

#include "InProcessHost.h"
#include "MusicLike.h"

// Music-like (see MusicLike.h), scaled so that level 2.5 is the programme as
// generated, peaking well above full scale.
inline Signal MusicLike(int nFrames, double sampleRate, uint32_t seed, double level = 2.5)
{
  const std::vector<std::vector<double>> programme = MakeMusicLike(kNumChannels, nFrames, sampleRate, seed);
  Signal s = MakeSignal(nFrames);
  for (int c = 0; c < kNumChannels; ++c)
    for (int i = 0; i < nFrames; ++i)
      s[c][static_cast<size_t>(i)] = level * programme[static_cast<size_t>(c)][static_cast<size_t>(i)] / 2.5;
  return s;
}

// Random material in segments: noise of random level, DC of either sign,
// silence, exact zeros between signs, very low frequencies, tiny and huge values.
inline Signal RandomSignal(int nFrames, uint32_t seed)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  Signal s = MakeSignal(nFrames);
  for (int c = 0; c < kNumChannels; ++c)
  {
    std::vector<double>& x = s[c];
    int i = 0;
    while (i < nFrames)
    {
      const int len = 1 + static_cast<int>(uni(rng) * 6000.0);
      const int kind = static_cast<int>(uni(rng) * 7.0);
      const double level = std::pow(10.0, 2.0 * uni(rng) - 1.5);
      for (int k = 0; k < len && i < nFrames; ++k, ++i)
      {
        double v = 0.0;
        switch (kind)
        {
          case 0: v = level * (2.0 * uni(rng) - 1.0); break;
          case 1: v = uni(rng) < 0.5 ? level : -level; break;
          case 2: v = 0.0; break;
          case 3: v = (k % 3 == 1) ? 0.0 : ((k / 3) % 2 ? level : -level); break;
          case 4: v = level * std::sin(6.283185307179586 * 3.0 * i / 48000.0); break;
          case 5: v = (uni(rng) < 0.5 ? 1e-39 : -3e-30) * (2.0 * uni(rng) - 1.0); break;
          default: v = level * (uni(rng) < 0.01 ? 40.0 : 1.0) * (2.0 * uni(rng) - 1.0); break;
        }
        x[static_cast<size_t>(i)] = v;
      }
    }
  }
  return s;
}
