/*
 * Implements the render command. It reads the input file, loads the plug-in, resolves and applies
 * parameter settings, runs the audio through the plug-in in blocks, writes the output as a float
 * WAV, then prints a report. For each channel the report pairs input and output peaks with the
 * plug-in's ceiling for that channel and the largest gain reduction found between the two signals.
 * Usage problems, including bad parameter settings, exit with the usage code; file and plug-in
 * failures exit with the failure code.
 */
#include "CommandLine.h"
#include "Commands.h"
#include "HostedPlugin.h"
#include "Measure.h"
#include "Render.h"
#include "RenderOptions.h"
#include "Report.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace
{
constexpr int kMaxChannels = 12;

std::string Describe(const HostedPlugin& p)
{
  return p.Name() + " " + p.Version() + " by " + p.Vendor() + " (" + p.Format() + ")";
}
} // namespace

int CommandRender(const std::vector<std::string>& args)
{
  const char* cmd = "render";
  RenderOptions opt;
  std::string error;
  if (!ParseRenderArgs(args, opt, error))
    return ReportError(cmd, error + " (see 'halvorine-host render --help')", kExitUsage);
  if (opt.help)
  {
    std::cout << kRenderHelp;
    return kExitOk;
  }

  AudioData in;
  if (!ReadAudioFile(opt.inputPath, in, error)) return ReportError(cmd, error, kExitFailure);
  // Files with no channels or more than kMaxChannels are refused before the plug-in is loaded.
  if (in.NumChannels() < 1 || in.NumChannels() > kMaxChannels)
    return ReportError(
      cmd, "'" + opt.inputPath + "' has " + std::to_string(in.NumChannels()) + " channels; the plug-in takes 1 to 12",
      kExitFailure);

  std::unique_ptr<HostedPlugin> plugin = HostedPlugin::Load(opt.pluginPath, error);
  if (!plugin) return ReportError(cmd, error, kExitFailure);

  // Resolve every setting before any audio runs, so a bad one costs nothing.
  std::vector<ResolvedSetting> resolved;
  for (const ParamSetting& s : opt.settings)
  {
    ResolvedSetting r;
    if (!ResolveParamSetting(*plugin, s, r, error)) return ReportError(cmd, error, kExitUsage);
    resolved.push_back(r);
  }

  // An opt.sampleRate of 0 or less means the plug-in runs at the file's own rate.
  const double rate = opt.sampleRate > 0 ? opt.sampleRate : in.sampleRate;
  if (!plugin->Prepare(rate, opt.blockSize, in.NumChannels(), opt.doublePrecision))
    return ReportError(cmd,
                       "the plug-in refused " + std::to_string(in.NumChannels()) + " channels at " +
                         std::to_string(rate) + " Hz in blocks of " + std::to_string(opt.blockSize),
                       kExitFailure);
  // Settings are applied after Prepare and in command-line order, so a parameter set twice ends at
  // its last value.
  for (const ResolvedSetting& r : resolved) plugin->SetParamNormalized(r.index, r.normalized);

  RenderPlan plan;
  plan.blockSize = opt.blockSize;
  plan.latency = plugin->LatencySamples();
  plan.compensate = opt.compensate;
  plan.doublePrecision = opt.doublePrecision;
  AudioData out;
  RenderThrough(*plugin, in, out, plan);
  plugin->Stop();

  if (!WriteFloatWav(opt.outputPath, out, error)) return ReportError(cmd, error, kExitFailure);

  RenderReport report;
  report.plugin = Describe(*plugin);
  report.inputPath = opt.inputPath;
  report.outputPath = opt.outputPath;
  report.fileRate = in.sampleRate;
  report.pluginRate = rate;
  report.blockSize = opt.blockSize;
  report.doublePrecision = opt.doublePrecision;
  report.latency = plan.latency;
  report.compensated = opt.compensate;
  std::vector<int> shown; // each parameter once, in command-line order
  for (const ResolvedSetting& r : resolved)
    if (std::find(shown.begin(), shown.end(), r.index) == shown.end()) shown.push_back(r.index);
  // Each value is read back from the plug-in rather than taken from the setting, so the report
  // shows what the plug-in holds after all settings.
  for (int i : shown)
    report.settings.push_back(plugin->GetParamInfo(i).name + " = " +
                              DisplayWithUnits(*plugin, i, plugin->GetParamNormalized(i)));

  const std::vector<ChannelCeiling> ceilings = ChannelCeilings(*plugin, in.NumChannels());
  // The offset is the plug-in's latency only when the render did not compensate for it, and 0 when
  // it did.
  const long offset = opt.compensate ? 0 : plan.latency;
  // The window is in frames at the file's rate, at least 1: a window of 0.01 s at 48000 Hz would
  // be 480 frames.
  const long window = std::max(1L, std::lround(kReductionWindowSec * in.sampleRate));
  for (int c = 0; c < in.NumChannels(); ++c)
  {
    ChannelReport ch;
    const PeakResult pin = MeasurePeak(in.channels[c].data(), in.NumFrames());
    const PeakResult pout = MeasurePeak(out.channels[c].data(), out.NumFrames());
    ch.inPeakDb = LinearToDb(pin.peak);
    ch.outPeakDb = LinearToDb(pout.peak);
    ch.nonFiniteIn = pin.nonFinite;
    ch.nonFiniteOut = pout.nonFinite;
    ch.ceiling = ceilings[c];
    ch.maxReductionDb = MaxGainReductionDb(in.channels[c].data(), in.NumFrames(), out.channels[c].data(),
                                           out.NumFrames(), offset, window);
    report.channels.push_back(ch);
  }
  PrintRenderReport(std::cout, report);
  return kExitOk;
}
