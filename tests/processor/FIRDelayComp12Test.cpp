/*
 * Tests FIRDelayComp12, which delays twelve channels by the same length. It starts at length 10
 * with no storage. SetUpDelay(n) makes each channel's ring n zeros and puts the position at 0.
 * Each Process12 call returns the input of n calls earlier. ClearAudioBuffers silences the rings
 * while keeping the length, and AdvanceIndex(n) moves the position as n Process12 calls would.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FIRDelayComp12.h"

namespace
{
using Frame = std::vector<float>; // 12 samples

Frame Step(FIRDelayComp12& d, const Frame& in)
{
  // Outputs start at -1, so a channel that Process12 failed to write cannot pass as the expected
  // 0.
  Frame out(12, -1.f);
  d.Process12(in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], in[8], in[9], in[10], in[11], out[0], out[1],
              out[2], out[3], out[4], out[5], out[6], out[7], out[8], out[9], out[10], out[11]);
  return out;
}

// Input of call k (counted from 0) on channel c: distinct and never 0.
Frame Input(int k)
{
  Frame f(12);
  // For call 2 on channel 11 this gives 3.12; no value is 0, so a zero output can only come from
  // the silent ring.
  for (int c = 0; c < 12; ++c) f[c] = static_cast<float>(k + 1) + 0.01f * static_cast<float>(c + 1);
  return f;
}

void FillWithAudio(FIRDelayComp12& d, int calls)
{
  for (int k = 0; k < calls; ++k) Step(d, Input(k));
}
} // namespace

TEST(FIRDelayComp12, StartsAtLengthTenWithoutStorage)
{
  FIRDelayComp12 d;
  EXPECT_EQ(d.mDelaySamples, 10);
  EXPECT_EQ(d.mIndex, 0);
  for (const auto& buf : d.mDelayBuffers) EXPECT_TRUE(buf.empty());
}

TEST(FIRDelayComp12, DelaysEveryChannelByTheLength)
{
  for (int n : {1, 2, 7, 2440, 4880})
  {
    SCOPED_TRACE(n);
    FIRDelayComp12 d;
    d.SetUpDelay(n);
    for (int k = 0; k < 3 * n + 5; ++k)
    {
      const Frame out = Step(d, Input(k));
      // With n = 2, calls 0 and 1 give zeros and call 2 gives Input(0).
      const Frame expected = k < n ? Frame(12, 0.f) : Input(k - n);
      ASSERT_EQ(out, expected) << "call " << k;
      // The position wraps from n - 1 to 0.
      ASSERT_EQ(d.mIndex, (k + 1) % n);
    }
  }
}

TEST(FIRDelayComp12, ChannelsAreIndependent)
{
  FIRDelayComp12 d;
  d.SetUpDelay(5);
  for (int k = 0; k < 12; ++k)
  {
    Frame in(12, 0.f);
    if (k == 0) in[4] = 1.f;
    const Frame out = Step(d, in);
    for (int c = 0; c < 12; ++c)
    {
      EXPECT_EQ(out[c], (k == 5 && c == 4) ? 1.f : 0.f) << k << " " << c;
    }
  }
}

TEST(FIRDelayComp12, SetUpAndClearAlwaysStartSilent)
{
  struct Case
  {
    const char* name;
    int first;
    int second; // 0: ClearAudioBuffers instead of a second SetUpDelay
  };
  const Case cases[] = {{"grow", 2440, 4880}, {"shrink", 4880, 2440}, {"same", 2440, 2440}, {"clear", 2440, 0}};
  for (const Case& tc : cases)
  {
    SCOPED_TRACE(tc.name);
    FIRDelayComp12 d;
    d.SetUpDelay(tc.first);
    FillWithAudio(d, tc.first + 17);
    const size_t capacity = d.mDelayBuffers[0].capacity();
    if (tc.second > 0)
      d.SetUpDelay(tc.second);
    else
      d.ClearAudioBuffers();
    // The clear case keeps the first length.
    const int n = tc.second > 0 ? tc.second : tc.first;
    EXPECT_EQ(d.mDelaySamples, n);
    EXPECT_EQ(d.mIndex, 0);
    for (const auto& buf : d.mDelayBuffers)
    {
      ASSERT_EQ(static_cast<int>(buf.size()), n);
      for (float v : buf) ASSERT_EQ(v, 0.f);
    }
    // Shrinking keeps the storage: going back to a length used before allocates nothing.
    if (tc.second > 0 && tc.second < tc.first)
    {
      EXPECT_EQ(d.mDelayBuffers[0].capacity(), capacity);
    }
    for (int k = 0; k < n; ++k) ASSERT_EQ(Step(d, Input(1000 + k)), Frame(12, 0.f));
    // Call n returns the first input given after the set-up, Input(1000), and nothing written
    // before it.
    EXPECT_EQ(Step(d, Input(5000)), Input(1000));
  }
}

TEST(FIRDelayComp12, AdvanceIndexWrapsLikeProcess12)
{
  FIRDelayComp12 byFrame, byBlock;
  byFrame.SetUpDelay(97);
  byBlock.SetUpDelay(97);
  // Steps accumulate across the counts, which include 0, exactly one length (97) and counts beyond
  // it (300, 1000), so the wrap is checked from many starting positions.
  for (int n : {1, 5, 96, 97, 300, 0, 1000})
  {
    for (int k = 0; k < n; ++k) Step(byFrame, Input(k));
    byBlock.AdvanceIndex(n);
    EXPECT_EQ(byBlock.mIndex, byFrame.mIndex) << n;
  }
}
