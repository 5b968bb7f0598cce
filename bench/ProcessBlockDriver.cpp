// Runs ProcessBlock on the benchmark's programme for one shape, a fixed
// amount of audio, for instruction counting under callgrind (collect only
// inside ProcessBlock). Usage: bench_processblock_driver [CHANNELS RATE BLOCK]
// (default 12 48000 512). Prints the connected channel-samples processed.

#include <cstdio>
#include <cstdlib>

#include "ProcessBlockCases.h"

int main(int argc, char** argv)
{
  bench::Shape shape{kNumChannels, 48000.0, 512};
  if (argc == 4)
  {
    shape.channels = std::atoi(argv[1]);
    shape.rate = std::atof(argv[2]);
    shape.block = std::atoi(argv[3]);
  }
  else if (argc != 1)
  {
    std::fprintf(stderr, "usage: %s [CHANNELS RATE BLOCK]\n", argv[0]);
    return 2;
  }
  if (shape.channels < 1 || shape.channels > kNumChannels || shape.rate <= 0.0 || shape.block < 1 || shape.block > 1024)
  {
    std::fprintf(stderr, "channels 1 to %d, a rate above 0, blocks of 1 to 1024 frames\n", kNumChannels);
    return 2;
  }

  bench::Host host(shape);
  // The same audio at every block size.
  const int blocks = bench::kCountedFrames / shape.block;
  for (int b = 0; b < blocks; ++b)
  {
    host.Next();
    host.Process();
  }
  std::printf("channel_samples=%ld\n", static_cast<long>(shape.block) * blocks * shape.channels);
  return 0;
}
