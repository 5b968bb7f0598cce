#pragma once
// Plays a file through a prepared plug-in the way a host's transport plays a
// track: in real time, block by block, from the start again at the end. The
// caller's loop calls Advance() as often as it likes; each call processes the
// blocks that have come due since the start. The output goes nowhere.

#include <vector>

#include "WavFile.h"

class HostedPlugin;

class PlayThrough
{
public:
  // The plug-in must be prepared for in's channel count and blockSize frames.
  PlayThrough(HostedPlugin& plugin, const AudioData& in, int blockSize, double startMs);

  // Processes every block due by nowMs (at most a second's worth, so a
  // stalled caller does not catch up in a burst); returns how many.
  int Advance(double nowMs);
  long FramesPlayed() const { return mFramesPlayed; }

private:
  HostedPlugin& mPlugin;
  const AudioData& mIn;
  int mBlockSize;
  double mStartMs;
  long mFramesPlayed = 0;
  long mPos = 0; // next frame of the file
  std::vector<std::vector<float>> mInBuf, mOutBuf;
  std::vector<float*> mInPtr, mOutPtr;
};
