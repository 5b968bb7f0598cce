/*
 * Builds and prints the render report. ChannelCeilings reads the plug-in's current Ceiling, Out
 * Trim, CTrim, Byp and Solo parameters by name to decide each channel's state and effective
 * ceiling. FormatDb turns figures into fixed-point text, with n/a and inf cases. PrintRenderReport
 * writes a header, one table row per channel and summary warnings, and marks channels whose output
 * peak exceeds their ceiling.
 */
#include "Report.h"

#include "HostedPlugin.h"
#include "ParamSetting.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace
{
// Current value of a parameter as the number its display starts with.
bool NumberOf(const HostedPlugin& plugin, const std::string& name, double& value)
{
  const int i = plugin.FindParam(name);
  std::string rest;
  // The display of the current normalised value is parsed, so '-6.0 dB' gives -6. The result is
  // false when the name is absent or the display has no leading number.
  return i >= 0 && ParseLeadingNumber(plugin.GetParamDisplay(i, plugin.GetParamNormalized(i)), value, rest);
}

bool SwitchOn(const HostedPlugin& plugin, const std::string& name)
{
  const int i = plugin.FindParam(name);
  // A switch counts as on from normalised 0.5 upward, so a two-state parameter at 1 is on.
  return i >= 0 && plugin.GetParamNormalized(i) >= 0.5;
}
} // namespace

std::vector<ChannelCeiling> ChannelCeilings(const HostedPlugin& plugin, int nChannels)
{
  std::vector<ChannelCeiling> result(static_cast<size_t>(nChannels));
  double ceiling = 0;
  // Without a readable Ceiling, every channel stays kUnknown, which prints as n/a.
  if (!NumberOf(plugin, "Ceiling", ceiling)) return result;
  double outTrim = 0;
  // Out Trim, and each CTrim below, stay 0 when the plug-in has no such parameter.
  NumberOf(plugin, "Out Trim", outTrim);
  bool anySolo = false;
  // Solo is global: once any channel from 1 to nChannels has Solo on, each channel without it is
  // reported muted.
  for (int c = 1; c <= nChannels; ++c) anySolo = anySolo || SwitchOn(plugin, "Solo" + std::to_string(c));
  const bool bypass = SwitchOn(plugin, "Bypass");
  for (int c = 1; c <= nChannels; ++c)
  {
    ChannelCeiling& r = result[c - 1];
    double trim = 0;
    NumberOf(plugin, "CTrim" + std::to_string(c), trim);
    // The global Bypass or a channel's Byp is checked before solo, so a soloed channel that is
    // bypassed reads as bypassed. Example: Ceiling -1, CTrim2 -0.5 and Out Trim 0.3 give channel 2
    // a ceiling of -1.2 dB.
    if (bypass || SwitchOn(plugin, "Byp" + std::to_string(c)))
      r.state = ChannelCeiling::kBypassed;
    else if (anySolo && !SwitchOn(plugin, "Solo" + std::to_string(c)))
      r.state = ChannelCeiling::kMuted;
    else
    {
      r.state = ChannelCeiling::kLimited;
      r.dB = ceiling + trim + outTrim;
    }
  }
  return result;
}

std::string FormatDb(double dB, int decimals, bool sign)
{
  // NaN, the no-loud-window result of MaxGainReductionDb, prints as n/a. Infinities print as inf
  // or -inf.
  if (std::isnan(dB)) return "n/a";
  if (std::isinf(dB)) return dB < 0 ? "-inf" : "inf";
  char buf[64];
  std::snprintf(buf, sizeof buf, sign ? "%+.*f" : "%.*f", decimals, dB);
  std::string s = buf;
  // snprintf can print a tiny negative value as '-0.00'. Here its sign is dropped, or turned to
  // '+' when a sign is forced. The strings checked cover 0 to 2 decimals.
  if (s == "-0.00" || s == "-0.0" || s == "-0") s = sign ? "+" + s.substr(1) : s.substr(1);
  return s;
}

void PrintRenderReport(std::ostream& out, const RenderReport& r)
{
  char buf[256];
  out << "plug-in:  " << r.plugin << "\n";
  out << "input:    " << r.inputPath << " (" << r.channels.size() << " channels, " << r.fileRate << " Hz)\n";
  out << "output:   " << r.outputPath << " (32-bit float)\n";
  std::snprintf(buf, sizeof buf, "%g", r.pluginRate);
  out << "process:  " << buf << " Hz, blocks of " << r.blockSize << ", " << (r.doublePrecision ? "double" : "single")
      << " precision\n";
  // Milliseconds use the rate told to the plug-in: 64 samples at 48000 Hz give 1.33 ms, and a rate
  // of 0 prints 0.00.
  std::snprintf(buf, sizeof buf, "%.2f", r.pluginRate > 0 ? 1000.0 * r.latency / r.pluginRate : 0.0);
  out << "latency:  " << r.latency << " samples (" << buf << " ms), "
      << (r.compensated ? "compensated (output aligned with the input)" : "not compensated (included in the output)")
      << "\n";
  out << "settings: ";
  if (r.settings.empty()) out << "defaults\n";
  // Settings are joined with commas and the newline follows the last one. 'defaults' is printed
  // when there are none.
  for (size_t i = 0; i < r.settings.size(); ++i)
    out << (i ? ", " : "") << r.settings[i] << (i + 1 == r.settings.size() ? "\n" : "");

  out << "\nchannel  in peak dBFS  out peak dBFS  ceiling dBFS  max reduction dB\n";
  long nonFiniteIn = 0, nonFiniteOut = 0;
  int over = 0, limited = 0;
  for (size_t c = 0; c < r.channels.size(); ++c)
  {
    const ChannelReport& ch = r.channels[c];
    std::string ceiling;
    switch (ch.ceiling.state)
    {
      case ChannelCeiling::kUnknown: ceiling = "n/a"; break;
      case ChannelCeiling::kBypassed: ceiling = "bypassed"; break;
      case ChannelCeiling::kMuted: ceiling = "muted"; break;
      case ChannelCeiling::kLimited: ceiling = FormatDb(ch.ceiling.dB); break;
    }
    // The ceiling is read from one-decimal displays: allow half a step.
    const bool isOver = ch.ceiling.state == ChannelCeiling::kLimited && ch.outPeakDb > ch.ceiling.dB + 0.05;
    over += isOver;
    limited += ch.ceiling.state == ChannelCeiling::kLimited;
    // Columns are padded to the header's widths. Maximum reduction uses 2 decimals with no forced
    // sign; the other figures use FormatDb's defaults.
    std::snprintf(buf, sizeof buf, "%7zu  %12s  %13s  %12s  %16s%s\n", c + 1, FormatDb(ch.inPeakDb).c_str(),
                  FormatDb(ch.outPeakDb).c_str(), ceiling.c_str(), FormatDb(ch.maxReductionDb, 2, false).c_str(),
                  isOver ? "  OVER" : "");
    out << buf;
    nonFiniteIn += ch.nonFiniteIn;
    nonFiniteOut += ch.nonFiniteOut;
  }
  if (nonFiniteIn) out << "note: the input holds " << nonFiniteIn << " non-finite samples (left out of the peaks)\n";
  if (nonFiniteOut) out << "warning: the output holds " << nonFiniteOut << " non-finite samples\n";
  // The all-clear line appears only when at least one channel is limited and none is over.
  if (over)
    out << "warning: " << over << " channel(s) peak above their ceiling\n";
  else if (limited)
    out << "every limited channel peaks at or below its ceiling\n";
}
