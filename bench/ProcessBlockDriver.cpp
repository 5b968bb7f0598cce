// Runs ProcessBlock on the benchmark's programme for a fixed number of blocks,
// for instruction counting under callgrind (collect only inside ProcessBlock).
// Prints the channel-samples processed.

#include <cstdio>
#include <memory>

#include "MusicLike.h"
#include "Halvorine.h"

int main()
{
  constexpr int kBlock = 512;
  constexpr int kBlocks = 200;
  constexpr double kRate = 48000.0;
  const auto programme = MakeMusicLike(kNumChannels, kBlock * kBlocks, kRate, 1234u);
  std::unique_ptr<Halvorine> plug(static_cast<Halvorine*>(MakePlug(InstanceInfo{})));
  plug->SetSampleRate(kRate);
  plug->SetBlockSize(kBlock);
  plug->OnReset();
  plug->SetChannelConnections(kOutput, kNumChannels);
  std::vector<std::vector<double>> out(kNumChannels, std::vector<double>(kBlock));
  double* in[kNumChannels];
  double* outPtrs[kNumChannels];
  for (int c = 0; c < kNumChannels; ++c) outPtrs[c] = out[static_cast<size_t>(c)].data();
  for (int b = 0; b < kBlocks; ++b)
  {
    for (int c = 0; c < kNumChannels; ++c) in[c] = const_cast<double*>(programme[static_cast<size_t>(c)].data()) + b * kBlock;
    plug->ProcessBlock(in, outPtrs, kBlock);
  }
  std::printf("channel_samples=%ld\n", static_cast<long>(kBlock) * kBlocks * kNumChannels);
  return 0;
}
