/*
 * Moves audio between libsndfile's interleaved frames and AudioData's planar float vectors, in
 * chunks of kChunkFrames through one reused buffer. ReadAudioFile fills sampleRate, channels and,
 * when the file carries one, channelMap. WriteFloatWav writes these back, choosing
 * WAVE_FORMAT_EXTENSIBLE when a map or more than two channels need it. A unique_ptr deleter closes
 * the file on every early return.
 */
#include "WavFile.h"

#include <sndfile.h>

#include <algorithm>
#include <memory>

namespace
{
struct SndfileCloser
{
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

constexpr long kChunkFrames = 4096;
// Everything is held in memory: refuse files beyond 2 GiB of samples rather
// than fail somewhere inside an allocation.
constexpr sf_count_t kMaxSamples = sf_count_t(1) << 29;
} // namespace

void AudioData::Resize(int nChannels, long nFrames)
{
  // Every channel gets nFrames zeros, and earlier contents are discarded.
  channels.assign(static_cast<size_t>(nChannels), std::vector<float>(static_cast<size_t>(nFrames), 0.0f));
}

bool ReadAudioFile(const std::string& path, AudioData& data, std::string& error)
{
  SF_INFO info{};
  SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file)
  {
    // sf_strerror(nullptr) gives the error of the open that returned no handle.
    error = "cannot read '" + path + "': " + sf_strerror(nullptr);
    return false;
  }
  if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0)
  {
    error = "'" + path + "' has no usable audio format";
    return false;
  }
  // Dividing instead of multiplying keeps the check from overflowing; with 2 channels the limit is
  // 2^28 frames.
  if (info.frames > kMaxSamples / info.channels)
  {
    error = "'" + path + "' is too long to be held in memory";
    return false;
  }

  data.sampleRate = info.samplerate;
  data.Resize(info.channels, static_cast<long>(info.frames));
  // Cleared first, so a reused AudioData keeps no map from an earlier file.
  data.channelMap.clear();
  std::vector<int> map(static_cast<size_t>(info.channels), 0);
  // The map is kept only when libsndfile reports one; otherwise channelMap stays empty.
  if (sf_command(file.get(), SFC_GET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int))) ==
      SF_TRUE)
    data.channelMap = map;

  const int nch = info.channels;
  std::vector<float> interleaved(static_cast<size_t>(kChunkFrames * nch));
  long pos = 0;
  while (pos < data.NumFrames())
  {
    const sf_count_t want = std::min<sf_count_t>(kChunkFrames, data.NumFrames() - pos);
    const sf_count_t got = sf_readf_float(file.get(), interleaved.data(), want);
    // A short or failed read ends the loop, and the check below turns it into an error.
    if (got <= 0) break;
    for (sf_count_t i = 0; i < got; ++i)
      for (int c = 0; c < nch; ++c) data.channels[c][pos + i] = interleaved[i * nch + c];
    pos += got;
  }
  if (pos < data.NumFrames())
  {
    error = "'" + path + "' is truncated: read " + std::to_string(pos) + " of " + std::to_string(data.NumFrames()) +
            " frames";
    return false;
  }
  return true;
}

bool WriteFloatWav(const std::string& path, const AudioData& data, std::string& error)
{
  const int nch = data.NumChannels();
  if (nch <= 0 || data.sampleRate <= 0)
  {
    error = "nothing to write to '" + path + "'";
    return false;
  }
  // A map is written only when it has exactly one entry per channel.
  const bool mapped = static_cast<int>(data.channelMap.size()) == nch;
  SF_INFO info{};
  info.channels = nch;
  info.samplerate = data.sampleRate;
  info.format = ((mapped || nch > 2) ? SF_FORMAT_WAVEX : SF_FORMAT_WAV) | SF_FORMAT_FLOAT;
  SndfilePtr file(sf_open(path.c_str(), SFM_WRITE, &info));
  if (!file)
  {
    error = "cannot write '" + path + "': " + sf_strerror(nullptr);
    return false;
  }
  if (mapped)
  {
    // Copied because sf_command takes a non-const pointer.
    std::vector<int> map = data.channelMap;
    sf_command(file.get(), SFC_SET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int)));
  }

  std::vector<float> interleaved(static_cast<size_t>(kChunkFrames * nch));
  const long total = data.NumFrames();
  for (long pos = 0; pos < total; pos += kChunkFrames)
  {
    // The last chunk may be shorter; for example, 10000 frames are written as 4096, 4096 and 1808.
    const long n = std::min(kChunkFrames, total - pos);
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < nch; ++c) interleaved[i * nch + c] = data.channels[c][pos + i];
    if (sf_writef_float(file.get(), interleaved.data(), n) != n)
    {
      error = "writing '" + path + "' failed: " + sf_strerror(file.get());
      return false;
    }
  }
  // release() hands the handle over, so it is closed only here, where a failed close can still be
  // reported.
  if (sf_close(file.release()) != 0)
  {
    error = "closing '" + path + "' failed";
    return false;
  }
  return true;
}

std::vector<int> ChannelMap714()
{
  return {SF_CHANNEL_MAP_LEFT,           SF_CHANNEL_MAP_RIGHT,
          SF_CHANNEL_MAP_CENTER,         SF_CHANNEL_MAP_LFE,
          SF_CHANNEL_MAP_REAR_LEFT,      SF_CHANNEL_MAP_REAR_RIGHT,
          SF_CHANNEL_MAP_SIDE_LEFT,      SF_CHANNEL_MAP_SIDE_RIGHT,
          SF_CHANNEL_MAP_TOP_FRONT_LEFT, SF_CHANNEL_MAP_TOP_FRONT_RIGHT,
          SF_CHANNEL_MAP_TOP_REAR_LEFT,  SF_CHANNEL_MAP_TOP_REAR_RIGHT};
}
