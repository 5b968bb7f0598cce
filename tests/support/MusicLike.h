#pragma once
// Music-like programme for any number of channels: partials under percussive
// envelopes, a bass line and a little noise, peaking about 8 dB above full
// scale, so that the limiter keeps working for several dB.

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

inline std::vector<std::vector<double>> MakeMusicLike(int nChannels, int nFrames, double sampleRate, uint32_t seed)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  const double twoPi = 6.283185307179586;
  std::vector<std::vector<double>> s(static_cast<size_t>(nChannels), std::vector<double>(static_cast<size_t>(nFrames)));
  for (auto& x : s)
  {
    double freq[4], amp[4], phase[4];
    for (int k = 0; k < 4; ++k)
    {
      freq[k] = 60.0 * std::pow(2.0, 6.0 * uni(rng));
      amp[k] = 0.2 + 0.8 * uni(rng);
      phase[k] = twoPi * uni(rng);
    }
    const double bass = 35.0 + 40.0 * uni(rng);
    const double beat = sampleRate * (0.18 + 0.3 * uni(rng));
    const double decay = 1.0 / (sampleRate * (0.05 + 0.2 * uni(rng)));
    for (int i = 0; i < nFrames; ++i)
    {
      const double env = std::exp(-std::fmod(static_cast<double>(i), beat) * decay);
      const double t = i / sampleRate;
      double v = 0.5 * std::sin(twoPi * bass * t);
      for (int k = 0; k < 4; ++k) v += amp[k] * env * std::sin(twoPi * freq[k] * t + phase[k]);
      v += 0.05 * (uni(rng) - 0.5);
      x[static_cast<size_t>(i)] = v;
    }
  }
  return s;
}
