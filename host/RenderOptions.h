#pragma once
// The command line of "render".

#include "ParamSetting.h"

#include <string>
#include <vector>

struct RenderOptions
{
  std::string pluginPath, inputPath, outputPath;
  std::vector<ParamSetting> settings; // in command-line order; a later one wins
  double sampleRate = 0.0;            // 0: the input file's rate
  int blockSize = 512;
  bool compensate = false;
  bool doublePrecision = false;
  bool help = false;
};

constexpr int kMaxRenderBlock = 65536;

// False and a message for anything but a complete, valid command line
// (--help alone is valid).
bool ParseRenderArgs(const std::vector<std::string>& args, RenderOptions& options, std::string& error);

extern const char* const kRenderHelp;
