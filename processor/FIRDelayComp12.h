#pragma once
// Twelve-channel fixed delay line of the dry path: every channel is delayed by
// the same number of frames, with one shared ring position.

#include <vector>

class FIRDelayComp12
{
public:
  static constexpr int kNumChannels = 12;

  FIRDelayComp12();
  ~FIRDelayComp12();
  FIRDelayComp12(const FIRDelayComp12&) = delete;
  FIRDelayComp12& operator=(const FIRDelayComp12&) = delete;

  // Sets the delay, sizes every buffer to it (shrinking keeps the storage)
  // and clears them; the position returns to 0. The delay must be at least 1.
  void SetUpDelay(int delaySamples);
  // Clears the current length of every buffer; the position returns to 0.
  void ClearAudioBuffers();
  // One frame: the twelve outputs are the inputs of mDelaySamples calls ago.
  void Process12(float in1, float in2, float in3, float in4, float in5, float in6, float in7, float in8, float in9,
                 float in10, float in11, float in12, float& out1, float& out2, float& out3, float& out4, float& out5,
                 float& out6, float& out7, float& out8, float& out9, float& out10, float& out11, float& out12);

  // Moves the position on by nFrames frames, for a caller that has run those
  // frames on the buffers itself (the processor's inner loop does, a chunk
  // shorter than the delay at a time: inline, without a division).
  void AdvanceIndex(int nFrames)
  {
    if (nFrames > 0 && nFrames < mDelaySamples - mIndex)
      mIndex += nFrames;
    else
      AdvanceIndexAround(nFrames);
  }

  std::vector<float> mDelayBuffers[kNumChannels];
  int mDelaySamples = 10;
  int mIndex = 0;

private:
  void AdvanceIndexAround(int nFrames);
};
