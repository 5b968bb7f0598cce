#pragma once
// Runs a whole file through a prepared plug-in, block by block, as a host's
// offline render does.

#include "WavFile.h"

class HostedPlugin;

struct RenderPlan
{
  int blockSize = 512;
  int latency = 0; // the plug-in's reported latency, in samples
  // Off: the output is what the plug-in produced, latency included, as long
  // as the input. On: the input is followed by latency samples of silence and
  // the first latency output samples are dropped, so the output lines up with
  // the input and is as long as it.
  bool compensate = false;
  bool doublePrecision = false;
};

// Processes every channel of `in` (the plug-in must be prepared for that
// many channels and at least plan.blockSize frames per block) into `out`,
// which gets the same channel count, rate, channel map and frame count.
void RenderThrough(HostedPlugin& plugin, const AudioData& in, AudioData& out, const RenderPlan& plan);
