/*
 * Renders a whole file offline. RenderThrough gives the output the input's rate, channel map and
 * size, then runs a block loop in float or double. The loop converts samples, pads the input with
 * silence past its end and, when compensation is on, shifts the output back by the latency.
 */
#include "Render.h"

#include "HostedPlugin.h"

#include <algorithm>

namespace
{
template <typename T>
void RenderBlocks(HostedPlugin& plugin, const AudioData& in, AudioData& out, const RenderPlan& plan)
{
  const int nch = in.NumChannels();
  const long nFrames = in.NumFrames();
  // Example: with latency 64, 1000 frames and compensation, 1064 frames are processed and output
  // frames 0 to 63 are dropped. Without compensation, skip is 0 and total equals the input length.
  const long skip = plan.compensate ? std::max(0, plan.latency) : 0;
  const long total = nFrames + skip;
  const int block = std::max(1, plan.blockSize);

  std::vector<std::vector<T>> inBuf(nch, std::vector<T>(block)), outBuf(nch, std::vector<T>(block));
  std::vector<T*> inPtr(nch), outPtr(nch);
  for (int c = 0; c < nch; ++c)
  {
    inPtr[c] = inBuf[c].data();
    outPtr[c] = outBuf[c].data();
  }

  for (long pos = 0; pos < total; pos += block)
  {
    // The last block may be short, but n never exceeds block, the size the plug-in was prepared
    // for.
    const int n = static_cast<int>(std::min<long>(block, total - pos));
    for (int c = 0; c < nch; ++c)
    {
      const std::vector<float>& src = in.channels[c];
      for (int i = 0; i < n; ++i)
      {
        const long t = pos + i;
        inBuf[c][i] = t < nFrames ? static_cast<T>(src[t]) : T(0);
      }
      // The output is zeroed before each call, so a channel the plug-in leaves untouched holds
      // silence rather than the previous block.
      std::fill(outBuf[c].begin(), outBuf[c].begin() + n, T(0));
    }
    plugin.Process(inPtr.data(), outPtr.data(), n);
    for (int c = 0; c < nch; ++c)
    {
      std::vector<float>& dst = out.channels[c];
      for (int i = 0; i < n; ++i)
      {
        const long t = pos + i - skip;
        // t stays below nFrames, because pos + i < total = nFrames + skip.
        if (t >= 0) dst[t] = static_cast<float>(outBuf[c][i]);
      }
    }
  }
}
} // namespace

void RenderThrough(HostedPlugin& plugin, const AudioData& in, AudioData& out, const RenderPlan& plan)
{
  out.sampleRate = in.sampleRate;
  out.channelMap = in.channelMap;
  out.Resize(in.NumChannels(), in.NumFrames());
  if (plan.doublePrecision)
    RenderBlocks<double>(plugin, in, out, plan);
  else
    RenderBlocks<float>(plugin, in, out, plan);
}
