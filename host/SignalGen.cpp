/*
 * Builds each channel in a double buffer from layers: a three-harmonic chord, noise bursts on a
 * sixteenth-note grid, a pitch-swept kick on some channels, and one click. It then scales the
 * buffer so that its largest magnitude equals that channel's kPeakDb entry, and stores it as
 * float. Each channel seeds its own xorshift generator from the spec's seed and its index, so the
 * same spec always gives the same samples.
 */
#include "SignalGen.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kBeatSec = 0.5; // 120 beats per minute

// L R C LFE Ls Rs Lss Rss Tfl Tfr Trl Trr
constexpr double kPeakDb[12] = {3.0, 1.0, -1.5, -4.0, -6.0, -3.0, -9.0, 0.5, -14.0, -2.0, -20.0, -7.0};
constexpr double kRootHz[12] = {110.0,  146.83, 164.81, 41.2,  220.0, 196.0,
                                261.63, 293.66, 329.63, 392.0, 440.0, 493.88};
// Chord roots relative to the channel's root, one per two beats.
constexpr double kProgression[4] = {1.0, 4.0 / 3.0, 3.0 / 2.0, 5.0 / 4.0};

// A 32-bit xorshift generator; shifts and xors of zero give zero, so a zero state would stay zero
// forever.
struct Rng
{
  uint32_t state;
  uint32_t Next()
  {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // Keeps the top 24 bits and scales them by 2^-24, so the largest value is 1 - 2^-24.
  double Uniform() { return (Next() >> 8) * (1.0 / 16777216.0); } // [0, 1)
  double Bipolar() { return 2.0 * Uniform() - 1.0; }
};

// A sine oscillator that rotates a phasor instead of calling sin() for
// every sample; its frequency can change without a jump in phase.
struct Oscillator
{
  // c and s are the phasor's cosine and sine, and cr and sr the per-sample rotation; the start
  // values mean no rotation until SetFrequency.
  double c = 1.0, s = 0.0, cr = 1.0, sr = 0.0;
  Oscillator(double phase) : c(std::cos(phase)), s(std::sin(phase)) {}
  void SetFrequency(double hz, double rate)
  {
    cr = std::cos(2 * kPi * hz / rate);
    sr = std::sin(2 * kPi * hz / rate);
    const double norm = 1.0 / std::sqrt(c * c + s * s); // keep the rounding from growing
    c *= norm;
    s *= norm;
  }
  // Rotates (c, s) by the step angle using the angle-sum identities, so the returned sine advances
  // hz/rate cycles per sample.
  double Next()
  {
    const double nc = c * cr - s * sr;
    s = s * cr + c * sr;
    c = nc;
    return s;
  }
};

void AddTones(std::vector<double>& x, int c, double rate)
{
  // c % 12 lets channels beyond twelve reuse the table.
  const double root = kRootHz[c % 12];
  const double amps[3] = {1.0, 0.45, 0.2};
  // Phase offsets grow with the channel so channels do not start in step; the partials are the
  // root, twice it and three times it (h + 1).
  Oscillator partials[3] = {Oscillator(0.0), Oscillator(0.7 * c), Oscillator(1.4 * c)};
  Oscillator swell(0.0);
  // A slow swell moves the tone gain between 0.2 and 1.0 (0.6 ± 0.4), at 0.25 Hz for channel 0 and
  // 0.30 Hz for channel 1.
  swell.SetFrequency(0.25 + 0.05 * c, rate);
  // Two beats: at 48000 Hz a chord lasts 48000 samples.
  const long barLen = static_cast<long>(2 * kBeatSec * rate);
  for (size_t i = 0; i < x.size(); ++i)
  {
    if (i % barLen == 0)
      for (int h = 0; h < 3; ++h) partials[h].SetFrequency(root * kProgression[(i / barLen) % 4] * (h + 1), rate);
    double v = 0;
    for (int h = 0; h < 3; ++h) v += amps[h] * partials[h].Next();
    x[i] += 0.25 * (0.6 + 0.4 * swell.Next()) * v;
  }
}

void AddHits(std::vector<double>& x, int c, double rate, Rng& rng)
{
  // Sixteenth notes of a bar of four beats; each channel has its own pattern.
  const uint32_t pattern = 0x8888u ^ (0x1111u * ((c * 5 + 3) % 16)) ^ (0x0101u << (c % 8));
  // tau is 20 to 50 ms by c % 4; decay is the per-sample factor that shrinks the envelope by e
  // over each tau.
  const double tau = 0.02 + 0.01 * (c % 4);
  const double decay = std::exp(-1.0 / (tau * rate));
  // At 48 kHz a sixteenth step is 6000 samples.
  const long step = static_cast<long>(kBeatSec / 4 * rate);
  // Six time constants, by which point the envelope has fallen to about e^-6 ≈ 0.25% of its start.
  const long decayLen = static_cast<long>(6 * tau * rate);
  for (long start = 0, n = 0; start < static_cast<long>(x.size()); start += step, ++n)
  {
    if (!((pattern >> (n % 16)) & 1u)) continue;
    double env = 0.35 + 0.65 * rng.Uniform();
    // Each hit starts at a random level from 0.35 to 1.0 and shrinks by decay each sample; the
    // bound on x.size() cuts off a hit that runs past the end.
    for (long k = 0; k < decayLen && start + k < static_cast<long>(x.size()); ++k, env *= decay)
      x[start + k] += env * rng.Bipolar();
  }
}

// A kick every two beats, the same spacing as the chord changes: a 250 ms sine. Its pitch falls
// from 150 Hz toward 50 Hz with a 30 ms time constant while its level decays with an 80 ms one.
void AddKicks(std::vector<double>& x, double rate)
{
  const long beat = static_cast<long>(kBeatSec * rate);
  const long len = static_cast<long>(0.25 * rate);
  const double ampDecay = std::exp(-1.0 / (0.08 * rate)), sweepDecay = std::exp(-1.0 / (0.03 * rate));
  for (long start = 0; start < static_cast<long>(x.size()); start += 2 * beat)
  {
    double phase = 0, amp = 1.2, sweep = 100.0;
    for (long k = 0; k < len && start + k < static_cast<long>(x.size()); ++k)
    {
      // The phase accumulates the instantaneous frequency, so the sweep has no jumps.
      phase += 2 * kPi * (50.0 + sweep) / rate;
      x[start + k] += amp * std::sin(phase);
      amp *= ampDecay;
      sweep *= sweepDecay;
    }
  }
}
} // namespace

// The double modulo also maps negative indices into 0..11; for example, -1 gives 11.
double TestSignalPeakDb(int channel) { return kPeakDb[((channel % 12) + 12) % 12]; }

AudioData GenerateTestSignal(const SignalSpec& spec)
{
  const double rate = spec.sampleRate;
  // Zero or negative seconds give zero frames; 6 s at 48000 Hz gives 288000.
  const long frames = std::max(0L, std::lround(spec.seconds * rate));
  AudioData data;
  data.sampleRate = spec.sampleRate;
  data.Resize(spec.channels, frames);
  // Only exactly twelve channels get a channel map; any other count carries none.
  if (spec.channels == 12) data.channelMap = ChannelMap714();

  for (int c = 0; c < spec.channels; ++c)
  {
    // The per-channel seed mixes spec.seed with c + 1 in unsigned arithmetic, which wraps modulo
    // 2^32.
    Rng rng{spec.seed * 2654435761u + 0x9E3779B9u * static_cast<uint32_t>(c + 1)};
    // Guards against the zero state, from which xorshift never leaves.
    if (rng.state == 0) rng.state = 1;
    std::vector<double> x(static_cast<size_t>(frames), 0.0);
    AddTones(x, c, rate);
    AddHits(x, c, rate, rng);
    // Kicks go to channels 0 to 3 and 7, counted modulo 12.
    if (c % 12 < 4 || c % 12 == 7) AddKicks(x, rate);
    // A lone click two thirds in: one loud sample pair, nothing around it.
    const long click = frames * 2 / 3 + c * static_cast<long>(0.011 * rate);
    // Each channel's click comes 11 ms after the previous channel's, and it is left out when the
    // sample pair would not fit.
    if (click + 1 < frames)
    {
      x[click] += 1.5;
      x[click + 1] -= 1.2;
    }

    double peak = 0;
    for (double v : x) peak = std::max(peak, std::fabs(v));
    // Scaling after all layers makes the peak exactly the target; for example, +3 dB on channel 0
    // gives a largest magnitude of 10^(3/20) ≈ 1.413. An all-zero buffer stays zero.
    const double scale = peak > 0 ? std::pow(10.0, TestSignalPeakDb(c) / 20.0) / peak : 0.0;
    for (long i = 0; i < frames; ++i) data.channels[c][i] = static_cast<float>(x[i] * scale);
  }
  return data;
}
