/*
 * Tests IPlugProcessor's audio paths through TestPlug and GainPlug, whose block doubles its input
 * and records the buffer pointers, per-channel input sums and block sizes it was given.
 * HostBuffers owns per-channel sample vectors and a pointer to each channel, and Attach hands
 * those pointers to the plug-in before ProcessBuffers or PassThroughBuffers runs. The tests cover
 * the defaults, zeroed scratch for channels the host does not supply, conversion of float buffers,
 * in-place buffers, splitting long blocks to the block size, latency reports, the delay line of
 * the host bypass, and the absence of heap allocation on these paths.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "TestPlug.h"

namespace
{
TEST(CoreProcessorTest, DefaultsBeforeTheHostSetsAnything)
{
  TestPlug plug;
  EXPECT_EQ(plug.GetSampleRate(), 48000.0);
  EXPECT_EQ(plug.GetLatency(), 0);
  EXPECT_EQ(plug.GetTailSize(), 0);
  EXPECT_GT(plug.GetBlockSize(), 0);
  EXPECT_EQ(plug.NChannelsConnected(kInput), 0);
  // Channel indices outside 0..kMaxNChannels-1 give null or false rather than an error.
  EXPECT_EQ(plug.GetChannelData(kOutput, -1), nullptr);
  EXPECT_EQ(plug.GetChannelData(kOutput, kMaxNChannels), nullptr);
  EXPECT_FALSE(plug.IsChannelConnected(kOutput, kMaxNChannels));
}

TEST(CoreProcessorTest, DefaultProcessBlockOutputsSilence)
{
  TestPlug plug;
  HostBuffers<double> in(2, 16), out(2, 16);
  in.mData[0].assign(16, 0.5);
  // Output channel 1 is pre-filled with 7.0 so the test shows the default block overwrites it with
  // zeros, not merely leaves it untouched.
  out.mData[1].assign(16, 7.0);
  Attach(plug, in, out);
  plug.ProcessBuffers(0.0, 16);
  for (auto& ch : out.mData)
    for (double v : ch) EXPECT_EQ(v, 0.0);
}

TEST(CoreProcessorTest, UnsuppliedChannelsGetZeroedScratch)
{
  GainPlug plug;
  plug.SetBlockSize(32);
  HostBuffers<double> in(2, 32), out(2, 32);
  in.mData[0].assign(32, 1.0);
  in.mData[1].assign(32, 1.0);
  Attach(plug, in, out);
  // Only channels 0 and 1 are attached, so channel 2 onwards counts as unconnected.
  EXPECT_TRUE(plug.IsChannelConnected(kOutput, 1));
  EXPECT_FALSE(plug.IsChannelConnected(kOutput, 2));
  EXPECT_EQ(plug.NChannelsConnected(kOutput), 2);

  // The plug-in writes into its scratch inputs, which the later blocks must not see.
  plug.mScribbleOnScratch = true;
  plug.ProcessBuffers(0.0, 32);
  EXPECT_EQ(plug.mInPtrs[0], in.mPtrs[0]); // double host buffers are used directly
  EXPECT_EQ(plug.mOutPtrs[1], out.mPtrs[1]);
  for (int c = 2; c < kMaxNChannels; ++c)
  {
    ASSERT_NE(plug.mInPtrs[c], nullptr);
    ASSERT_NE(plug.mOutPtrs[c], nullptr);
    // Scratch inputs and outputs are separate buffers, so writing an unsupplied output cannot feed
    // an unsupplied input.
    EXPECT_NE(plug.mInPtrs[c], plug.mOutPtrs[c]);
    EXPECT_EQ(plug.mInputSum[c], 0.0) << c;
  }
  // Whatever a block left in the scratch inputs, the next one reads silence,
  // also after a change of the block size.
  plug.ClearRecords();
  plug.ProcessBuffers(0.0, 32);
  plug.SetBlockSize(16);
  plug.ProcessBuffers(0.0, 16);
  for (int c = 2; c < kMaxNChannels; ++c) EXPECT_EQ(plug.mInputSum[c], 0.0) << c;
  // Connected input 1.0 doubled by GainPlug gives 2.0.
  EXPECT_EQ(out.mData[0][0], 2.0);
}

TEST(CoreProcessorTest, SinglePrecisionBuffersAreConvertedBothWays)
{
  GainPlug plug;
  HostBuffers<float> in(3, 8), out(3, 8);
  // Only channel 2 carries signal, so channel 0 must come out as exact zeros.
  for (int i = 0; i < 8; ++i) in.mData[2][i] = 0.1f * static_cast<float>(i);
  Attach(plug, in, out);
  plug.ProcessBuffers(0.f, 8);
  for (int i = 0; i < 8; ++i)
  {
    // The plug-in saw the exact single-precision value widened to double.
    EXPECT_EQ(out.mData[2][i], static_cast<float>(2.0 * static_cast<double>(in.mData[2][i]))) << i;
    EXPECT_EQ(out.mData[0][i], 0.f);
  }
}

TEST(CoreProcessorTest, InPlaceHostBuffers)
{
  GainPlug plug;
  HostBuffers<double> d(2, 8);
  HostBuffers<float> f(2, 8);
  for (int i = 0; i < 8; ++i)
  {
    d.mData[1][i] = i;
    f.mData[1][i] = static_cast<float>(i);
  }
  // The same buffers serve as input and output, and each sample is read before its slot is
  // overwritten.
  Attach(plug, d, d);
  plug.ProcessBuffers(0.0, 8);
  Attach(plug, f, f);
  plug.ProcessBuffers(0.f, 8);
  for (int i = 0; i < 8; ++i)
  {
    EXPECT_EQ(d.mData[1][i], 2.0 * i);
    EXPECT_EQ(f.mData[1][i], 2.f * i);
  }
}

TEST(CoreProcessorTest, BlocksLongerThanTheBlockSizeAreChunked)
{
  GainPlug plug;
  plug.SetBlockSize(64);
  for (int precision = 0; precision < 2; ++precision)
  {
    plug.ClearRecords();
    HostBuffers<double> din(12, 200), dout(12, 200);
    HostBuffers<float> fin(12, 200), fout(12, 200);
    for (int c = 0; c < 12; ++c)
      for (int i = 0; i < 200; ++i)
      {
        din.mData[c][i] = c * 1000 + i;
        fin.mData[c][i] = static_cast<float>(c * 1000 + i);
      }
    if (precision == 0)
    {
      Attach(plug, din, dout);
      plug.ProcessBuffers(0.0, 200);
    }
    else
    {
      Attach(plug, fin, fout);
      plug.ProcessBuffers(0.f, 200);
    }
    // 200 frames at block size 64 arrive as three full blocks and a remainder of 200 - 192 = 8.
    EXPECT_EQ(plug.mBlockSizes, (std::vector<int>{64, 64, 64, 8}));
    for (int c = 0; c < 12; ++c)
      for (int i = 0; i < 200; ++i)
      {
        const double got = precision == 0 ? dout.mData[c][i] : fout.mData[c][i];
        ASSERT_EQ(got, 2.0 * (c * 1000 + i)) << "channel " << c << " frame " << i;
      }
  }
}

TEST(CoreProcessorTest, EmptyBlockStillReachesThePlugin)
{
  GainPlug plug;
  HostBuffers<double> in(1, 1), out(1, 1);
  Attach(plug, in, out);
  plug.ProcessBuffers(0.0, 0);
  // A zero-frame call still invokes the block once, with size 0.
  EXPECT_EQ(plug.mBlockSizes, std::vector<int>{0});
}

TEST(CoreProcessorTest, SetLatencyStoresAndReports)
{
  TestPlug plug;
  plug.SetLatency(2440);
  plug.SetLatency(-5);
  EXPECT_EQ(plug.GetLatency(), 0);
  plug.SetLatency(4880);
  EXPECT_EQ(plug.GetLatency(), 4880);
  // A negative latency is stored and reported as 0, and every call is reported to the host,
  // including the clamped one.
  EXPECT_EQ(plug.mLatencyReports, (std::vector<int>{2440, 0, 4880}));
}

// Feeds an impulse through the host bypass in blocks of blockLen and returns
// the index of the first nonzero output sample on channel 1.
template <class T>
int BypassImpulseDelay(GainPlug& plug, int blockLen, bool inPlace)
{
  // 64 frames hold the whole impulse and the largest latency tested, 17.
  const int total = 64;
  HostBuffers<T> in(2, total), out(2, total);
  in.mData[1][0] = T(0.75);
  // For in-place runs the output is written over the input buffers themselves.
  HostBuffers<T>& dst = inPlace ? in : out;
  int found = -1;
  for (int start = 0; start < total; start += blockLen)
  {
    const int n = std::min(blockLen, total - start);
    // Each block hands the plug-in pointers offset to its start. With blockLen 3 that is 22 calls,
    // the last one for a single frame.
    T* inPtrs[2] = {in.mPtrs[0] + start, in.mPtrs[1] + start};
    T* outPtrs[2] = {dst.mPtrs[0] + start, dst.mPtrs[1] + start};
    plug.SetChannelConnections(kInput, 2);
    plug.SetChannelConnections(kOutput, 2);
    plug.AttachBuffers(kInput, 2, inPtrs);
    plug.AttachBuffers(kOutput, 2, outPtrs);
    plug.PassThroughBuffers(T(0), n);
  }
  for (int i = 0; i < total; ++i)
  {
    // Exactly one nonzero sample may appear, equal to the 0.75 impulse, and its index is the
    // delay.
    if (dst.mData[1][i] != T(0))
    {
      EXPECT_EQ(dst.mData[1][i], T(0.75));
      if (found < 0)
        found = i;
      else
        ADD_FAILURE() << "second nonzero sample at " << i;
    }
    EXPECT_EQ(dst.mData[0][i], T(0)) << i;
  }
  return found;
}

TEST(CoreProcessorTest, HostBypassDelaysByExactlyTheLatency)
{
  // Every latency is tried with a block length shorter and one no shorter than it, in both
  // precisions, in place and not.
  for (int latency : {0, 1, 5, 17})
  {
    for (int blockLen : {3, 64})
    {
      for (bool inPlace : {false, true})
      {
        GainPlug plug;
        plug.SetLatency(latency);
        EXPECT_EQ(BypassImpulseDelay<double>(plug, blockLen, inPlace), latency)
          << "latency " << latency << " block " << blockLen << (inPlace ? " in place" : "");
        plug.SetLatency(latency); // clears the line
        EXPECT_EQ(BypassImpulseDelay<float>(plug, blockLen, inPlace), latency)
          << "latency " << latency << " block " << blockLen << (inPlace ? " in place" : "");
        EXPECT_TRUE(plug.mBlockSizes.empty()); // ProcessBlock is never called
      }
    }
  }
}

TEST(CoreProcessorTest, NewLatencyClearsTheBypassLine)
{
  GainPlug plug;
  plug.SetLatency(8);
  HostBuffers<double> in(1, 4), out(1, 4);
  in.mData[0].assign(4, 1.0);
  Attach(plug, in, out);
  // The first pass puts four ones into the 8-sample line; without clearing them they would come
  // out in the loop's second block.
  plug.PassThroughBuffers(0.0, 4);
  // Setting the same latency again still clears the line.
  plug.SetLatency(8);
  in.mData[0].assign(4, 0.0);
  for (int b = 0; b < 4; ++b)
  {
    plug.PassThroughBuffers(0.0, 4);
    for (double v : out.mData[0]) EXPECT_EQ(v, 0.0);
  }
}

TEST(CoreProcessorTest, AudioPathsAllocateNothing)
{
  GainPlug plug;
  plug.SetBlockSize(32);
  plug.SetLatency(10);
  // Reserved so that recording block sizes does not allocate: 100 frames at 32 give four entries
  // per call.
  plug.mBlockSizes.reserve(64);
  HostBuffers<double> din(12, 100), dout(12, 100);
  HostBuffers<float> fin(5, 100), fout(5, 100);

  // The counter sees allocations in this build (sanitizers included).
  AllocationCounter::Start();
  // make_unique allocates the vector object and its storage, so at least two counts show the
  // counter is working.
  auto probe = std::make_unique<std::vector<double>>(4);
  ASSERT_GE(AllocationCounter::Stop(), 2);

  AllocationCounter::Start();
  Attach(plug, din, dout);
  plug.ProcessBuffers(0.0, 100);
  plug.PassThroughBuffers(0.0, 100);
  Attach(plug, fin, fout);
  plug.ProcessBuffers(0.f, 100);
  plug.PassThroughBuffers(0.f, 100);
  // Both precisions, with chunking and a 10-sample bypass line, must allocate nothing between
  // Start and Stop.
  EXPECT_EQ(AllocationCounter::Stop(), 0);
}
} // namespace
