/*
 * Holds render's help text and parses its arguments. The shared splitter separates options from
 * positionals. The options are applied one by one, and each value is checked as it is read. The
 * three positionals become the plug-in, input and output paths.
 */
#include "RenderOptions.h"

#include "CommandLine.h"

// Figures here repeat values from the code: the 10 ms windows and -60 dBFS floor in Measure.h, the
// Ceiling + CTrim<n> + Out Trim sum in Report.cpp, and kMaxRenderBlock. They must change together.
const char* const kRenderHelp =
  "usage: halvorine-host render PLUGIN IN.wav OUT.wav [options]\n"
  "\n"
  "Processes IN.wav (1 to 12 channels) through PLUGIN, with as many channels as\n"
  "the file has, and writes OUT.wav: same channels and rate, 32-bit float.\n"
  "\n"
  "options:\n"
  "  --set NAME=VALUE  set a parameter by its name before processing; VALUE in\n"
  "                    the parameter's unit (Ceiling=-6, \"Out Trim=1.5 dB\") or one\n"
  "                    of its texts (\"A/B Release=B curve\", Bypass=Bypass);\n"
  "                    repeatable, a later setting of a name wins\n"
  "  --rate HZ         sample rate told to the plug-in (default: the file's rate;\n"
  "                    the output file keeps the file's rate)\n"
  "  --block N         frames per processing block, 1 to 65536 (default 512)\n"
  "  --compensate      remove the plug-in's latency: feed latency samples of\n"
  "                    silence after the input and drop as many from the start\n"
  "  --double          process in double precision (default: single)\n"
  "\n"
  "Latency: by default nothing is compensated. OUT.wav is as long as IN.wav and\n"
  "includes the plug-in's latency: its first latency samples are the plug-in's\n"
  "start-up output and the input's last latency samples are not in it.\n"
  "\n"
  "Report, per channel: input and output peak (dBFS), the ceiling in force\n"
  "(Ceiling + CTrim<n> + Out Trim, when the plug-in has them and the channel is\n"
  "not bypassed) and the maximum gain reduction: input and latency-aligned output\n"
  "are cut into 10 ms windows; for each window whose input peak reaches -60 dBFS\n"
  "the reduction is input peak over output peak in dB; the largest is shown\n"
  "(\"inf\" when the output of such a window is silent, \"n/a\" when no window is\n"
  "loud enough; a negative figure means the output is louder than the input).\n"
  "\n"
  "Exit status: 0 done, 1 a file or the plug-in failed, 2 a bad command line\n"
  "(including an unknown parameter name or a value it does not take).\n";

bool ParseRenderArgs(const std::vector<std::string>& args, RenderOptions& options, std::string& error)
{
  // Every field is reset first, so a reused options object keeps nothing from an earlier parse.
  options = RenderOptions{};
  SplitArgs split;
  // set, rate and block are marked true and have their values read below; the others are used as
  // flags.
  const std::vector<OptionSpec> specs = {{"set", true},         {"rate", true},    {"block", true},
                                         {"compensate", false}, {"double", false}, {"help", false}};
  if (!SplitCommandArgs(args, specs, split, error)) return false;
  // --help returns success before the positionals are checked, so 'render --help' needs no paths.
  if (split.Has("help"))
  {
    options.help = true;
    return true;
  }
  // Each entry overwrites the field it sets, so with repeats the last one visited stands. --set
  // entries are appended instead.
  for (const auto& [name, value] : split.options)
  {
    if (name == "set")
    {
      ParamSetting s;
      if (!ParseParamSetting(value, s, error)) return false;
      options.settings.push_back(s);
    }
    else if (name == "rate")
    {
      // The rate must lie between 1 and 1e7 Hz. Without --rate it stays 0, which means the file's
      // rate.
      if (!ParseRealOption(name, value, 1.0, 1e7, options.sampleRate, error)) return false;
    }
    else if (name == "block")
    {
      long b = 0;
      // The block size must lie between 1 and kMaxRenderBlock, 65536, matching the help text.
      if (!ParseIntOption(name, value, 1, kMaxRenderBlock, b, error)) return false;
      options.blockSize = static_cast<int>(b);
    }
    else if (name == "compensate")
      options.compensate = true;
    else if (name == "double")
      options.doublePrecision = true;
  }
  // Exactly three positionals are required. With four or more, the message names the first extra
  // one.
  if (split.positionals.size() != 3)
  {
    error = split.positionals.size() < 3 ? "render needs PLUGIN, IN.wav and OUT.wav"
                                         : "too many arguments: '" + split.positionals[3] + "'";
    return false;
  }
  options.pluginPath = split.positionals[0];
  options.inputPath = split.positionals[1];
  options.outputPath = split.positionals[2];
  return true;
}
