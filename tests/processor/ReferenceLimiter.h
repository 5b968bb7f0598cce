#pragma once
// Test-only: the limiter written the plain way, one sample of all twelve
// channels at a time, step by step. The plug-in's ProcessBlock must match it
// bit for bit. Parameter members are read from the plug-in under test.

#include <vector>

#include "FIRDelayComp12.h"
#include "Halvorine.h"

class ReferenceLimiter
{
public:
  // What OnReset does to the limiter's state.
  void SetUp(double sampleRate);
  // One block. connected[c]: output channel c is connected.
  void ProcessBlock(const Halvorine& params, const double* const* inputs, double* const* outputs, int nFrames,
                    const bool* connected);

  int mLen = 0;
  int mMinUpdate = 0;
  int mHold = 0;
  int mPos = 0;
  std::vector<float> mRing[kNumChannels];
  FIRDelayComp12 mDry;
  float mPeak[kNumChannels] = {};
  float mPrevSample[kNumChannels] = {};
  float mLimitGain[kNumChannels] = {};
  float mPrevLimitGain[kNumChannels] = {};
  float mGainMeter[kNumChannels] = {};
  float mHeldGainMeter[kNumChannels] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  int mCount[kNumChannels] = {};
  int mHoldCount[kNumChannels] = {};

  // What the run went through, so that a test can tell it covered the cases.
  struct Seen
  {
    long attacks = 0, releases = 0, forced = 0, reconnections = 0;
  } mSeen;

private:
  void Update(const Halvorine& params, int c, int n);
};
