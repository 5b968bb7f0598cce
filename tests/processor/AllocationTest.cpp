// Processing allocates nothing: the binary's allocation functions count
// (AllocationCounter).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "TestSignals.h"

TEST(ProcessorAllocation, CounterSeesAllocations)
{
  std::unique_ptr<std::vector<double>> kept; // escapes, so nothing is elided
  // make_unique of a vector of four doubles allocates at least twice, once for the vector object
  // and once for its elements, so a counter that missed allocations fails here.
  EXPECT_GE(AllocationCounter::Count([&] { kept = std::make_unique<std::vector<double>>(4); }), 2);
}

TEST(ProcessorAllocation, ProcessingAndParameterChangesAllocateNothing)
{
  InProcessHost host(96000.0, 1024);
  const Signal in = MusicLike(40000, 96000.0, 41u);
  Signal out = MakeSignal(40000);
  host.Process(in, out, 0, 1024); // first call outside the count
  const int n = AllocationCounter::Count([&] {
    // Offsets step by 1024 up to 38912. Since 1024 % 3 is 1, offset % 3 cycles 1, 2, 0, so every
    // third call processes only 17 frames. Since 1024 % 5 is 4, offset % 5 is 0 on every fifth
    // call, which connects just two channels on each side.
    for (int offset = 1024; offset + 1024 <= 40000; offset += 1024)
    {
      // Now and then a host of two channels: the others rest, then wake.
      host.SetConnections(offset % 5 ? kNumChannels : 2, offset % 5 ? kNumChannels : 2);
      host.Process(in, out, offset, offset % 3 ? 1024 : 17);
      host.SetParam(kGain, offset % 20);
      host.SetParam(kSolo2 + offset % 5, offset % 2);
      host.SetParam(kRelease, 1 + offset % 99);
    }
    // After the loop, ProcessBlock is called straight on the instance with a full 1024-frame block
    // and then an empty one, so neither the block path nor a zero-length call may allocate.
    double* inPtrs[kNumChannels];
    double* outPtrs[kNumChannels];
    for (int c = 0; c < kNumChannels; ++c)
    {
      inPtrs[c] = const_cast<double*>(in[c].data());
      outPtrs[c] = out[c].data();
    }
    host->ProcessBlock(inPtrs, outPtrs, 1024);
    host->ProcessBlock(inPtrs, outPtrs, 0);
  });
  EXPECT_EQ(n, 0);
}

TEST(ProcessorAllocation, SinglePrecisionProcessingAllocatesNothing)
{
  InProcessHost host(48000.0, 512);
  const Signal music = MusicLike(20000, 48000.0, 43u);
  std::vector<std::vector<float>> in(kNumChannels, std::vector<float>(20000)), out = in;
  for (int c = 0; c < kNumChannels; ++c)
    for (int i = 0; i < 20000; ++i)
      in[c][static_cast<size_t>(i)] = static_cast<float>(music[c][static_cast<size_t>(i)]);
  host.ProcessFloat(in, out, 0, 512); // first call outside the count
  const int n = AllocationCounter::Count([&] {
    for (int offset = 512, k = 0; offset + 1500 <= 20000; offset += 1500, ++k)
    {
      // Outputs 5..12 unconnected now and then, with their inputs (those
      // channels rest, then wake) or without.
      host.SetConnections(k % 4 == 1 ? 4 : kNumChannels, k % 4 == 3 ? kNumChannels : 4);
      host.ProcessFloat(in, out, offset, k % 5 == 4 ? 0 : 1500);
      host.SetParam(kGain, k % 20);
      host.SetParam(kByp3, k % 2);
    }
    float* inPtrs[kNumChannels];
    float* outPtrs[kNumChannels];
    for (int c = 0; c < kNumChannels; ++c)
    {
      inPtrs[c] = in[c].data();
      outPtrs[c] = out[c].data();
    }
    // 1024 frames, twice the 512 given at set-up, then zero frames.
    host->ProcessBlockSingle(inPtrs, outPtrs, 1024);
    host->ProcessBlockSingle(inPtrs, outPtrs, 0);
  });
  EXPECT_EQ(n, 0);
}

TEST(ProcessorAllocation, SetUpAtABandUsedBeforeAllocatesNothing)
{
  InProcessHost host(192000.0, 1024);
  // The instance has been set up at 192 kHz and then 48 kHz outside the count; the two counted
  // changes to 96 kHz, each followed by its reset hook, must allocate nothing.
  host.SetUp(48000.0, 1024);
  EXPECT_EQ(AllocationCounter::Count([&] {
              host->SetSampleRate(96000.0);
              host->OnReset();
              host->SetSampleRate(96000.0);
              host->OnReset();
            }),
            0);
}
