/*
 * Checks WriteFloatWav and ReadAudioFile against each other and against libsndfile directly. Float
 * files written and read back must match bit for bit, keeping the rate, channel count and channel
 * map. 16-bit PCM files made through libsndfile must read as floats scaled to full scale. Every
 * failure must return false with the path in the error text. Each test works in its own TempDir.
 */
#include "WavFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

namespace
{
// Channel c is a sine with step 0.01·(c+1), evaluated from i+1 so the first sample is not zero,
// with amplitude 1+0.7c; channel 11 reaches about 8.7, well past full scale.
AudioData MakeAudio(int channels, long frames, int rate)
{
  AudioData a;
  a.sampleRate = rate;
  a.Resize(channels, frames);
  for (int c = 0; c < channels; ++c)
    for (long i = 0; i < frames; ++i)
      a.channels[c][i] = static_cast<float>(std::sin(0.01 * (i + 1) * (c + 1)) * (1.0 + 0.7 * c)) * 1.0001f;
  return a;
}

// Compares bit patterns rather than values, so -0.0f differs from 0.0f and a round trip that
// turned one into the other fails.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
} // namespace

TEST(WavFile, FloatRoundTripIsExactForEveryChannelCount)
{
  TempDir dir;
  struct Case
  {
    int channels;
    long frames;
    int rate;
  };
  for (const Case& k :
       {Case{1, 1000, 44100}, Case{2, 4097, 48000}, Case{6, 10, 96000}, Case{12, 9000, 192000}, Case{3, 0, 48000}})
  {
    SCOPED_TRACE(k.channels);
    AudioData a = MakeAudio(k.channels, k.frames, k.rate);
    // Only cases with at least four frames get the special samples in frames 1 to 3; the
    // zero-frame case must still read back with three channels.
    if (k.frames > 3)
    {
      a.channels[0][1] = 3.5f;   // above full scale survives a float file
      a.channels[0][2] = 1e-30f; // so do tiny values
      a.channels[0][3] = -0.0f;
    }
    std::string error;
    const std::string path = dir.File("rt.wav");
    ASSERT_TRUE(WriteFloatWav(path, a, error)) << error;
    AudioData b;
    ASSERT_TRUE(ReadAudioFile(path, b, error)) << error;
    EXPECT_EQ(b.sampleRate, k.rate);
    ASSERT_EQ(b.NumChannels(), k.channels);
    ASSERT_EQ(b.NumFrames(), k.frames);
    for (int c = 0; c < k.channels; ++c)
      for (long i = 0; i < k.frames; ++i)
        ASSERT_TRUE(SameBits(a.channels[c][i], b.channels[c][i])) << "channel " << c << " frame " << i;
  }
}

TEST(WavFile, WritesThirtyTwoBitFloatAndKeepsTheChannelMap)
{
  TempDir dir;
  AudioData a = MakeAudio(12, 100, 48000);
  a.channelMap = ChannelMap714();
  std::string error;
  ASSERT_TRUE(WriteFloatWav(dir.File("map.wav"), a, error)) << error;

  SF_INFO info{};
  SNDFILE* f = sf_open(dir.File("map.wav").c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT);
  EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAVEX);
  sf_close(f);

  AudioData b;
  ASSERT_TRUE(ReadAudioFile(dir.File("map.wav"), b, error)) << error;
  EXPECT_EQ(b.channelMap, ChannelMap714());
}

TEST(WavFile, ReadsIntegerFilesAsScaledFloats)
{
  TempDir dir;
  SF_INFO info{};
  info.channels = 2;
  info.samplerate = 44100;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(dir.File("pcm.wav").c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  // Two interleaved frames, (16384, -32768) then (0, 8192); divided by 32768 they read back as
  // 0.5, -1.0, 0.0 and 0.25.
  const short frames[] = {16384, -32768, 0, 8192};
  ASSERT_EQ(sf_writef_short(f, frames, 2), 2);
  sf_close(f);

  AudioData a;
  std::string error;
  ASSERT_TRUE(ReadAudioFile(dir.File("pcm.wav"), a, error)) << error;
  ASSERT_EQ(a.NumChannels(), 2);
  ASSERT_EQ(a.NumFrames(), 2);
  EXPECT_FLOAT_EQ(a.channels[0][0], 0.5f);
  EXPECT_FLOAT_EQ(a.channels[1][0], -1.0f);
  EXPECT_FLOAT_EQ(a.channels[0][1], 0.0f);
  EXPECT_FLOAT_EQ(a.channels[1][1], 0.25f);
}

TEST(WavFile, FailuresNameTheFile)
{
  TempDir dir;
  std::ofstream(dir.File("text.wav")) << "this is not audio\n";
  AudioData a;
  std::string error;
  // A missing file, a text file and the directory itself must each fail; error is cleared first so
  // a message left by the previous path cannot satisfy the search.
  for (const std::string& path : {dir.File("missing.wav"), dir.File("text.wav"), dir.Path()})
  {
    error.clear();
    EXPECT_FALSE(ReadAudioFile(path, a, error)) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
  const std::string unwritable = dir.File("no/such/dir/out.wav");
  error.clear();
  EXPECT_FALSE(WriteFloatWav(unwritable, MakeAudio(1, 10, 48000), error));
  EXPECT_NE(error.find(unwritable), std::string::npos) << error;
  // An AudioData with no channels must also fail to write.
  EXPECT_FALSE(WriteFloatWav(dir.File("empty.wav"), AudioData{}, error));
}
