/*
 * Delays twelve channels by the same number of frames through one ring position, mIndex, shared by
 * all of them. SetUpDelay sizes and zeroes the buffers. Process12 reads each channel's oldest
 * sample at the position and writes the new input into the same slot. AdvanceIndex moves the
 * position on for a caller that wrote the buffers itself. Process12 needs buffers that SetUpDelay
 * has sized, because the constructor leaves them empty.
 */
#include "FIRDelayComp12.h"

#include <algorithm>

FIRDelayComp12::FIRDelayComp12() = default;

FIRDelayComp12::~FIRDelayComp12() = default;

void FIRDelayComp12::SetUpDelay(int delaySamples)
{
  mDelaySamples = delaySamples;
  // resize() keeps the capacity when shrinking, so returning to a length used
  // before allocates nothing.
  for (std::vector<float>& buf : mDelayBuffers) buf.resize(static_cast<size_t>(delaySamples));
  // With a delay of 0 the buffers are empty, so there is nothing to clear.
  if (delaySamples > 0)
    for (std::vector<float>& buf : mDelayBuffers) std::fill(buf.begin(), buf.begin() + delaySamples, 0.f);
  mIndex = 0;
}

void FIRDelayComp12::ClearAudioBuffers()
{
  if (mDelaySamples > 0)
    for (std::vector<float>& buf : mDelayBuffers) std::fill(buf.begin(), buf.begin() + mDelaySamples, 0.f);
  mIndex = 0;
}

void FIRDelayComp12::Process12(float in1, float in2, float in3, float in4, float in5, float in6, float in7, float in8,
                               float in9, float in10, float in11, float in12, float& out1, float& out2, float& out3,
                               float& out4, float& out5, float& out6, float& out7, float& out8, float& out9,
                               float& out10, float& out11, float& out12)
{
  const int i = mIndex;
  const float in[kNumChannels] = {in1, in2, in3, in4, in5, in6, in7, in8, in9, in10, in11, in12};
  float* const out[kNumChannels] = {&out1, &out2, &out3, &out4,  &out5,  &out6,
                                    &out7, &out8, &out9, &out10, &out11, &out12};
  // Every output is read before any buffer is written: the caller may pass
  // references to the variables that hold the inputs.
  float delayed[kNumChannels];
  for (int c = 0; c < kNumChannels; ++c) delayed[c] = mDelayBuffers[c][static_cast<size_t>(i)];
  for (int c = 0; c < kNumChannels; ++c) mDelayBuffers[c][static_cast<size_t>(i)] = in[c];
  for (int c = 0; c < kNumChannels; ++c) *out[c] = delayed[c];
  // The position wraps after the last slot. With a delay of 3 it runs 0, 1, 2, 0, so each slot is
  // rewritten every third call and gives back the input from three calls before.
  mIndex = i + 1 < mDelaySamples ? i + 1 : 0;
}

void FIRDelayComp12::AdvanceIndexAround(int nFrames)
{
  if (mDelaySamples <= 0 || nFrames <= 0) return;
  // The sum is taken in long long so it cannot overflow int. With a delay of 10, index 7 and 25
  // frames: 32 % 10 = 2.
  mIndex = static_cast<int>((static_cast<long long>(mIndex) + nFrames) % mDelaySamples);
}
