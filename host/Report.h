#pragma once
// What "render" prints: the set-up, the latency, and per channel the input
// and output peaks, the ceiling in force and the maximum gain reduction.

#include <iosfwd>
#include <string>
#include <vector>

class HostedPlugin;

struct ChannelCeiling
{
  enum EState
  {
    kUnknown,  // the plug-in has no "Ceiling" parameter
    kLimited,  // dB holds the ceiling of the output
    kBypassed, // "Bypass" or Byp<n> passes the input through
    kMuted     // another channel is isolated (Solo<n>)
  };
  EState state = kUnknown;
  double dB = 0.0;
};

// The ceiling each of the first nChannels channels is held to, from the
// plug-in's current parameter values: Ceiling + CTrim<n> + Out Trim.
std::vector<ChannelCeiling> ChannelCeilings(const HostedPlugin& plugin, int nChannels);

struct ChannelReport
{
  double inPeakDb = 0.0;
  double outPeakDb = 0.0;
  ChannelCeiling ceiling;
  double maxReductionDb = 0.0; // NaN: no window loud enough; +inf: silenced
  long nonFiniteIn = 0, nonFiniteOut = 0;
};

struct RenderReport
{
  std::string plugin; // "Halvorine 1.0.3 by Tessovane (VST3)"
  std::string inputPath, outputPath;
  int fileRate = 0;
  double pluginRate = 0.0;
  int blockSize = 0;
  bool doublePrecision = false;
  int latency = 0;
  bool compensated = false;
  std::vector<std::string> settings; // "Ceiling = -6.0 dB" as the plug-in shows them after the render
  std::vector<ChannelReport> channels;
};

void PrintRenderReport(std::ostream& out, const RenderReport& report);

// "-6.00", "+2.31", "-inf", "inf", "n/a"
std::string FormatDb(double dB, int decimals = 2, bool sign = true);
