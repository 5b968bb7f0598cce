/*
 * Implements the info command. It loads the plug-in named by the single positional argument and
 * prints its identity, its buses, a parameter table and its presets. It then prepares the plug-in
 * at a fixed rate and block size, prints its latency and tail, and stops it. The helpers in the
 * anonymous namespace only turn plug-in queries into text.
 */
#include "CommandLine.h"
#include "Commands.h"
#include "HostedPlugin.h"
#include "ParamSetting.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace
{
constexpr double kInfoRate = 48000.0;
constexpr int kInfoBlock = 512;

const char* const kInfoHelp =
  "usage: halvorine-host info PLUGIN\n"
  "\n"
  "Loads PLUGIN (" HALVORINE_PLUGIN_KINDS
  ") and prints its identity, buses,\n"
  "parameters (id, name, minimum and maximum as displayed, default normalised and\n"
  "as displayed), presets, and the latency after a set-up at 48000 Hz.\n";

// Names of the speaker masks the plug-in's bus layouts use.
std::string ArrangementName(uint64_t mask)
{
  // Only the listed masks get a name; any other non-zero mask prints as 'custom'.
  switch (mask)
  {
    case 0: return "none";
    case 0x80000: return "mono";
    case 0x3: return "stereo";
    case 0x7: return "L R C";
    case 0xF00000: return "first-order Ambisonics";
    case 0x37: return "5.0";
    case 0x3F: return "5.1";
    case 0xF7: return "7.0 (SDDS)";
    case 0x63F: return "7.1";
    case 0x7C000F00000: return "second-order Ambisonics";
    case 0x300063F: return "7.1.2";
    case 0x2D63F: return "7.1.4";
    default: return "custom";
  }
}

// VST2 answers its category as a number.
std::string CategoryText(const HostedPlugin& p)
{
  const std::string c = p.Category();
  // Other formats' categories print as given. A VST2 answer of '2' matches the third table entry
  // and prints as '2 (synth)', and a number outside the table prints bare.
  if (p.Format() != "VST2") return c;
  static const char* const kNames[] = {"unknown", "effect", "synth",       "analysis", "mastering", "spatializer",
                                       "room fx", "survey", "restoration", "offline",  "shell",     "generator"};
  for (int i = 0; i < static_cast<int>(sizeof kNames / sizeof kNames[0]); ++i)
    if (c == std::to_string(i)) return c + " (" + kNames[i] + ")";
  return c;
}

void PrintBuses(const char* direction, const std::vector<HostedBusInfo>& buses, bool showArrangement)
{
  for (const HostedBusInfo& b : buses)
  {
    std::cout << "  " << direction << " \"" << b.name << "\": " << b.channels << " channel"
              << (b.channels == 1 ? "" : "s");
    // Only VST3 callers pass true, so other formats show just the channel count.
    if (showArrangement)
    {
      char hex[32];
      std::snprintf(hex, sizeof hex, "0x%llX", static_cast<unsigned long long>(b.speakerArrangement));
      std::cout << ", speaker arrangement " << hex << " (" << ArrangementName(b.speakerArrangement) << ")";
    }
    std::cout << "\n";
  }
  if (buses.empty()) std::cout << "  no " << direction << " bus\n";
}

void PrintParams(const HostedPlugin& p)
{
  const int n = p.NumParams();
  std::cout << "parameters: " << n << "\n";
  // Widths start at the lengths of the header words 'name', 'min' and 'max', so columns are never
  // narrower than their headings. This first pass also caches the min and max texts, read at
  // normalised 0 and 1, for the printing pass.
  size_t nameWidth = 4, minWidth = 3, maxWidth = 3;
  std::vector<std::string> mins, maxs;
  for (int i = 0; i < n; ++i)
  {
    nameWidth = std::max(nameWidth, p.GetParamInfo(i).name.size());
    mins.push_back(DisplayWithUnits(p, i, 0.0));
    maxs.push_back(DisplayWithUnits(p, i, 1.0));
    minWidth = std::max(minWidth, mins.back().size());
    maxWidth = std::max(maxWidth, maxs.back().size());
  }
  std::printf("  %6s  %-*s  %-*s  %-*s  %s\n", "id", int(nameWidth), "name", int(minWidth), "min", int(maxWidth), "max",
              "default");
  for (int i = 0; i < n; ++i)
  {
    const HostedParamInfo info = p.GetParamInfo(i);
    char def[32];
    std::snprintf(def, sizeof def, "%.6g", info.defaultNormalized);
    std::string extra;
    // A stepCount of 2 means three selectable values, hence stepCount + 1; a stepCount of 0 adds
    // nothing.
    if (info.stepCount > 0) extra += ", " + std::to_string(info.stepCount + 1) + " values";
    if (info.isBypass) extra += ", host bypass";
    if (info.isProgramChange) extra += ", program change";
    if (!info.automatable) extra += ", not automatable";
    std::printf("  %6u  %-*s  %-*s  %-*s  %s (%s)%s\n", info.id, int(nameWidth), info.name.c_str(), int(minWidth),
                mins[i].c_str(), int(maxWidth), maxs[i].c_str(), def,
                DisplayWithUnits(p, i, info.defaultNormalized).c_str(), extra.c_str());
  }
}
} // namespace

int CommandInfo(const std::vector<std::string>& args)
{
  const char* cmd = "info";
  SplitArgs split;
  std::string error;
  // info accepts only --help (or -h); any other option is a usage error.
  if (!SplitCommandArgs(args, {{"help", false}}, split, error)) return ReportError(cmd, error, kExitUsage);
  if (split.Has("help"))
  {
    std::cout << kInfoHelp;
    return kExitOk;
  }
  if (split.positionals.size() != 1)
    return ReportError(cmd, split.positionals.empty() ? "info needs PLUGIN" : "info takes one PLUGIN", kExitUsage);

  std::unique_ptr<HostedPlugin> plugin = HostedPlugin::Load(split.positionals[0], error);
  if (!plugin) return ReportError(cmd, error, kExitFailure);
  HostedPlugin& p = *plugin;
  const bool vst3 = p.Format() == "VST3";

  std::cout << "format:     " << p.Format() << "\n"
            << "name:       " << p.Name() << "\n"
            << "vendor:     " << p.Vendor() << "\n"
            << "version:    " << p.Version() << "\n"
            << "category:   " << CategoryText(p) << "\n"
            << "buses:\n";
  // The output list is kept because it also chooses the channel count for the set-up below.
  const std::vector<HostedBusInfo> inputs = p.InputBuses(), outputs = p.OutputBuses();
  PrintBuses("input", inputs, vst3);
  PrintBuses("output", outputs, vst3);
  PrintParams(p);

  const std::vector<std::string> presets = p.PresetNames();
  std::cout << "presets: " << presets.size() << "\n";
  for (size_t i = 0; i < presets.size(); ++i) std::cout << "  " << i << "  " << presets[i] << "\n";

  // The set-up uses the first output bus's channel count, at least 1, or 2 channels when the
  // plug-in lists no output bus.
  const int channels = outputs.empty() ? 2 : std::max(1, outputs[0].channels);
  if (!p.Prepare(kInfoRate, kInfoBlock, channels))
    return ReportError(cmd, "the plug-in refused a set-up at 48000 Hz with " + std::to_string(channels) + " channels",
                       kExitFailure);
  const int latency = p.LatencySamples();
  char ms[32];
  // Latency in milliseconds at the set-up rate: 480 samples give 1000 * 480 / 48000 = 10.00 ms.
  std::snprintf(ms, sizeof ms, "%.2f", 1000.0 * latency / kInfoRate);
  std::cout << "latency:    " << latency << " samples (" << ms << " ms at 48000 Hz)\n"
            << "tail:       " << p.TailSamples() << " samples\n";
  p.Stop();
  return kExitOk;
}
