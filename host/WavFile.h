#pragma once
// Reading and writing audio files through libsndfile. Samples are held
// planar (one vector per channel) in single precision, the precision the
// host hands to the plug-in by default.

#include <string>
#include <vector>

struct AudioData
{
  int sampleRate = 0;
  std::vector<std::vector<float>> channels; // channels[c][frame]
  // libsndfile channel-map codes (SF_CHANNEL_MAP_*), empty when the file
  // carries none; written back so a 7.1.4 file stays tagged as one.
  std::vector<int> channelMap;

  int NumChannels() const { return static_cast<int>(channels.size()); }
  long NumFrames() const { return channels.empty() ? 0 : static_cast<long>(channels[0].size()); }
  void Resize(int nChannels, long nFrames);
};

// Reads any file libsndfile understands; false and a message on failure.
bool ReadAudioFile(const std::string& path, AudioData& data, std::string& error);

// Writes a 32-bit float WAV (WAVE_FORMAT_EXTENSIBLE when a channel map is
// given or there are more than two channels); false and a message on failure.
bool WriteFloatWav(const std::string& path, const AudioData& data, std::string& error);

// The channel map of the 7.1.4 layout: L R C LFE Ls Rs Lss Rss Tfl Tfr Trl Trr.
std::vector<int> ChannelMap714();
