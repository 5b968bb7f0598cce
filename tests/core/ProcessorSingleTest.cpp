// The single-precision entry: a block whose host buffers are all float goes
// to ProcessBlockSingle with those buffers; a plug-in that declines it gets
// the converted double path.

#include <gtest/gtest.h>

#include <vector>

#include "AllocationCounter.h"
#include "TestPlug.h"

namespace
{
TEST(CoreProcessorSingleTest, HostFloatBuffersGoStraightToTheSingleEntry)
{
  DualPlug plug;
  plug.SetBlockSize(32);
  plug.mScribbleOnScratch = true;
  HostBuffers<float> in(2, 32), out(2, 32);
  in.mData[0].assign(32, 1.f);
  in.mData[1].assign(32, 0.5f);
  Attach(plug, in, out);
  plug.ProcessBuffers(0.f, 32);
  plug.ProcessBuffers(0.f, 32); // the scratch a block scribbled on reads silence again
  plug.SetBlockSize(16);
  plug.ProcessBuffers(0.f, 16);

  EXPECT_EQ(plug.mSingleSizes, (std::vector<int>{32, 32, 16}));
  EXPECT_TRUE(plug.mBlockSizes.empty());
  EXPECT_EQ(plug.mInPtrs[0], in.mPtrs[0]);
  EXPECT_EQ(plug.mOutPtrs[1], out.mPtrs[1]);
  EXPECT_EQ(out.mData[0][31], 2.f);
  EXPECT_EQ(out.mData[1][0], 1.f);
  for (int c = 2; c < kMaxNChannels; ++c)
  {
    ASSERT_NE(plug.mInPtrs[c], nullptr);
    ASSERT_NE(plug.mOutPtrs[c], nullptr);
    EXPECT_NE(plug.mInPtrs[c], plug.mOutPtrs[c]);
    EXPECT_EQ(plug.mInputSum[c], 0.0) << c;
  }
}

// A null pointer among the host's channels is a channel it does not supply.
TEST(CoreProcessorSingleTest, NullHostChannelGetsScratch)
{
  DualPlug plug;
  plug.SetBlockSize(8);
  HostBuffers<float> in(2, 8), out(2, 8);
  in.mData[1].assign(8, 3.f);
  in.mPtrs[0] = nullptr;
  out.mPtrs[1] = nullptr;
  Attach(plug, in, out);
  plug.ProcessBuffers(0.f, 8);
  EXPECT_EQ(plug.mInputSum[0], 0.0);
  EXPECT_NE(plug.mOutPtrs[1], nullptr);
  EXPECT_EQ(out.mData[1], std::vector<float>(8, 0.f)); // the output went to scratch
}

TEST(CoreProcessorSingleTest, LongBlocksAreChunkedAndEmptyOnesStillArrive)
{
  DualPlug plug;
  plug.SetBlockSize(64);
  HostBuffers<float> in(12, 200), out(12, 200);
  for (int c = 0; c < 12; ++c)
    for (int i = 0; i < 200; ++i) in.mData[c][i] = static_cast<float>(c * 1000 + i);
  Attach(plug, in, out);
  plug.ProcessBuffers(0.f, 200);
  EXPECT_EQ(plug.mSingleSizes, (std::vector<int>{64, 64, 64, 8}));
  EXPECT_EQ(plug.mInPtrs[5], in.mPtrs[5] + 192);
  for (int c = 0; c < 12; ++c)
    for (int i = 0; i < 200; ++i) ASSERT_EQ(out.mData[c][i], 2.f * (c * 1000 + i)) << c << " " << i;

  plug.mSingleSizes.clear();
  plug.ProcessBuffers(0.f, 0);
  EXPECT_EQ(plug.mSingleSizes, std::vector<int>{0});
  EXPECT_TRUE(plug.mBlockSizes.empty());
}

// A plug-in without single precision, and a block with a double-precision
// side, take the converted double path with the same results.
TEST(CoreProcessorSingleTest, FallsBackToTheDoublePath)
{
  struct Case
  {
    const char* name;
    bool decline;
    bool doubleInput;
    int nFrames;
    std::vector<int> doubleSizes;
  };
  const Case cases[] = {
    {"declines", true, false, 100, {64, 36}},
    {"declines an empty block", true, false, 0, {0}},
    {"double input, float output", false, true, 100, {64, 36}},
  };
  for (const Case& k : cases)
  {
    SCOPED_TRACE(k.name);
    DualPlug plug;
    plug.SetBlockSize(64);
    plug.mTakesSingle = !k.decline;
    HostBuffers<float> fin(3, 100), out(3, 100);
    HostBuffers<double> din(3, 100);
    for (int i = 0; i < 100; ++i)
    {
      fin.mData[2][i] = 0.1f * static_cast<float>(i);
      din.mData[2][i] = static_cast<double>(fin.mData[2][i]);
    }
    if (k.doubleInput)
      Attach(plug, din, out);
    else
      Attach(plug, fin, out);
    plug.ProcessBuffers(0.f, k.nFrames);
    EXPECT_EQ(plug.mBlockSizes, k.doubleSizes);
    EXPECT_TRUE(plug.mSingleSizes.empty());
    // A plug-in is asked for single precision only with float buffers on both sides.
    EXPECT_EQ(plug.mSingleOffers > 0, !k.doubleInput);
    for (int i = 0; i < k.nFrames; ++i) ASSERT_EQ(out.mData[2][i], 2.f * fin.mData[2][i]) << i;
  }
}

TEST(CoreProcessorSingleTest, SingleEntryAllocatesNothing)
{
  DualPlug plug;
  plug.SetBlockSize(32);
  plug.mSingleSizes.reserve(64);
  HostBuffers<float> in(5, 100), out(5, 100);
  AllocationCounter::Start();
  Attach(plug, in, out);
  plug.ProcessBuffers(0.f, 100);
  plug.ProcessBuffers(0.f, 0);
  EXPECT_EQ(AllocationCounter::Stop(), 0);
  EXPECT_EQ(plug.mSingleSizes.size(), 5u);
}
} // namespace
