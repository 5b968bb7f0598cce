/*
 * Feeds a looping input file to a plug-in in real time. The constructor builds the per-channel
 * block buffers and pointer arrays once. Each Advance call compares the time elapsed since startMs
 * with the frames already played and processes whole blocks until caught up, wrapping the read
 * position at the end of the file.
 */
#include "PlayThrough.h"

#include <algorithm>
#include <cmath>

#include "HostedPlugin.h"

PlayThrough::PlayThrough(HostedPlugin& plugin, const AudioData& in, int blockSize, double startMs)
    : mPlugin(plugin), mIn(in), mBlockSize(std::max(1, blockSize)), mStartMs(startMs)
{
  const size_t nch = static_cast<size_t>(in.NumChannels());
  mInBuf.assign(nch, std::vector<float>(static_cast<size_t>(mBlockSize)));
  mOutBuf.assign(nch, std::vector<float>(static_cast<size_t>(mBlockSize)));
  for (size_t c = 0; c < nch; ++c)
  {
    mInPtr.push_back(mInBuf[c].data());
    mOutPtr.push_back(mOutBuf[c].data());
  }
}

int PlayThrough::Advance(double nowMs)
{
  const long nFrames = mIn.NumFrames();
  if (nFrames <= 0 || mIn.sampleRate <= 0) return 0;
  // Example: at 48000 Hz, 25 ms after the start 1200 frames are due. With 512-frame blocks, two
  // blocks run and the rest waits. Before the start due is negative and nothing runs.
  const long due = static_cast<long>(std::floor((nowMs - mStartMs) * mIn.sampleRate / 1000.0));
  // About one second of blocks: 48000 / 512 gives 93.
  const long maxBlocks = std::max(1L, static_cast<long>(mIn.sampleRate) / mBlockSize);
  int blocks = 0;
  while (mFramesPlayed + mBlockSize <= due && blocks < maxBlocks)
  {
    // The modulo nFrames index wraps the file mid-block, so a file shorter than a block repeats
    // inside it.
    for (int c = 0; c < mIn.NumChannels(); ++c)
      for (int i = 0; i < mBlockSize; ++i)
        mInBuf[static_cast<size_t>(c)][static_cast<size_t>(i)] =
          mIn.channels[static_cast<size_t>(c)][static_cast<size_t>((mPos + i) % nFrames)];
    mPlugin.Process(mInPtr.data(), mOutPtr.data(), mBlockSize);
    mPos = (mPos + mBlockSize) % nFrames;
    mFramesPlayed += mBlockSize;
    ++blocks;
  }
  // Behind by more than the cap: drop the backlog rather than race.
  if (blocks == maxBlocks && mFramesPlayed + mBlockSize <= due) mFramesPlayed = due;
  return blocks;
}
