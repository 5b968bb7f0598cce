/*
 * Implements the gen command. It splits the arguments, turns each option into a range-checked
 * field of a SignalSpec, generates the signal, writes it as a float WAV, and prints the size and
 * each channel's peak. Option errors and a wrong number of paths exit with the usage code, and a
 * failed write exits with the failure code.
 */
#include "CommandLine.h"
#include "Commands.h"
#include "Measure.h"
#include "Report.h"
#include "SignalGen.h"

#include <iostream>

namespace
{
const char* const kGenHelp =
  "usage: halvorine-host gen OUT.wav [--channels N] [--seconds S] [--rate HZ] [--seed N]\n"
  "\n"
  "Writes a music-like test signal as a 32-bit float WAV: per channel a chord of\n"
  "tones, noise hits of varying level, kicks on the front and LFE channels and a\n"
  "lone sharp click, each channel at its own peak level (several above 0 dBFS,\n"
  "others far below). Defaults: 12 channels (tagged 7.1.4), 6 seconds, 48000 Hz,\n"
  "seed 1. The same options always give the same file.\n";
} // namespace

int CommandGen(const std::vector<std::string>& args)
{
  const char* cmd = "gen";
  SplitArgs split;
  std::string error;
  if (!SplitCommandArgs(args, {{"channels", true}, {"seconds", true}, {"rate", true}, {"seed", true}, {"help", false}},
                        split, error))
    return ReportError(cmd, error, kExitUsage);
  // Help is answered before any option value is parsed, so '--rate x --help' still prints help;
  // only an unknown option or a missing value fails earlier.
  if (split.Has("help"))
  {
    std::cout << kGenHelp;
    return kExitOk;
  }
  SignalSpec spec;
  // Options are applied in command-line order, so a repeated one keeps its last value: '--seed 3
  // --seed 7' gives seed 7.
  for (const auto& [name, value] : split.options)
  {
    long n = 0;
    bool ok = true;
    if (name == "channels")
      ok = ParseIntOption(name, value, 1, 64, n, error), spec.channels = static_cast<int>(n);
    else if (name == "seconds")
      ok = ParseRealOption(name, value, 0.0, 600.0, spec.seconds, error);
    else if (name == "rate")
      ok = ParseIntOption(name, value, 1000, 768000, n, error), spec.sampleRate = static_cast<int>(n);
    else if (name == "seed")
      ok = ParseIntOption(name, value, 0, 4294967295L, n, error), spec.seed = static_cast<uint32_t>(n);
    if (!ok) return ReportError(cmd, error, kExitUsage);
  }
  // The path count is checked after the options, so a bad option value is reported first.
  if (split.positionals.size() != 1)
    return ReportError(cmd, split.positionals.empty() ? "gen needs OUT.wav" : "gen takes one OUT.wav", kExitUsage);

  const AudioData data = GenerateTestSignal(spec);
  if (!WriteFloatWav(split.positionals[0], data, error)) return ReportError(cmd, error, kExitFailure);
  std::cout << "wrote " << split.positionals[0] << ": " << data.NumChannels() << " channels, " << data.sampleRate
            << " Hz, " << data.NumFrames() << " frames\npeaks dBFS:";
  // Peaks are measured on the generated samples in memory, not read back from the written file.
  for (int c = 0; c < data.NumChannels(); ++c)
    std::cout << " " << FormatDb(LinearToDb(MeasurePeak(data.channels[c].data(), data.NumFrames()).peak), 1);
  std::cout << "\n";
  return kExitOk;
}
