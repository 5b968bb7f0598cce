// halvorine-host as a user runs it, without a plug-in: usage, the test
// signal generator, and every way a command line or a plug-in path can be
// wrong.

#include "HostRunner.h"
#include "Measure.h"
#include "SignalGen.h"
#include "TempDir.h"
#include "WavFile.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>

TEST(HostCli, UsageAndHelp)
{
  // No arguments is a usage error with exit status 2 and the usage line, while --help exits 0 and
  // lists each command's synopsis.
  const HostRun none = RunHost({});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_NE(none.output.find("usage: halvorine-host COMMAND"), std::string::npos);

  const HostRun help = RunHost({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* command : {"info PLUGIN", "render PLUGIN IN.wav OUT.wav", "gen OUT.wav"})
    EXPECT_NE(help.output.find(command), std::string::npos) << command;

  // Per-command help must say that render output keeps the plug-in's latency, and must name the
  // option that removes it.
  const HostRun renderHelp = RunHost({"render", "--help"});
  EXPECT_EQ(renderHelp.exitCode, 0);
  EXPECT_NE(renderHelp.output.find("includes the plug-in's latency"), std::string::npos);
  EXPECT_NE(renderHelp.output.find("--compensate"), std::string::npos);

  const HostRun unknown = RunHost({"frobnicate"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.output.find("unknown command 'frobnicate'"), std::string::npos);
}

TEST(HostCli, GenWritesTheSameTwelveChannelSignalForTheSameSeed)
{
  // Both spellings of --seconds with the default seed must give identical samples, and seed 7 must
  // give different ones. This checks that generation is fixed per seed and that the parser accepts
  // both option forms.
  TempDir dir;
  ASSERT_EQ(RunHost({"gen", dir.File("a.wav"), "--seconds", "1.5"}).exitCode, 0);
  ASSERT_EQ(RunHost({"gen", dir.File("b.wav"), "--seconds=1.5"}).exitCode, 0);
  ASSERT_EQ(RunHost({"gen", dir.File("c.wav"), "--seconds", "1.5", "--seed", "7"}).exitCode, 0);
  AudioData a, b, c;
  std::string error;
  ASSERT_TRUE(ReadAudioFile(dir.File("a.wav"), a, error)) << error;
  ASSERT_TRUE(ReadAudioFile(dir.File("b.wav"), b, error)) << error;
  ASSERT_TRUE(ReadAudioFile(dir.File("c.wav"), c, error)) << error;
  EXPECT_TRUE(a.channels == b.channels);
  EXPECT_FALSE(a.channels == c.channels);

  // Defaults are 12 channels in the 7.1.4 map at 48 kHz; 1.5 s × 48000 gives 72000 frames.
  EXPECT_EQ(a.NumChannels(), 12);
  EXPECT_EQ(a.sampleRate, 48000);
  EXPECT_EQ(a.NumFrames(), 72000);
  EXPECT_EQ(a.channelMap, ChannelMap714());
  // Each channel's peak must match TestSignalPeakDb, and at least two channels must exceed full
  // scale, so a limiter has overs to catch.
  int aboveFullScale = 0;
  for (int c = 0; c < 12; ++c)
  {
    const double peakDb = LinearToDb(MeasurePeak(a.channels[c].data(), a.NumFrames()).peak);
    EXPECT_NEAR(peakDb, TestSignalPeakDb(c), 0.01) << "channel " << c + 1;
    aboveFullScale += peakDb > 0.0;
  }
  EXPECT_GE(aboveFullScale, 2);

  // 0.5 s at 44100 Hz gives 22050 frames in a single channel.
  ASSERT_EQ(RunHost({"gen", dir.File("mono.wav"), "--channels", "1", "--rate", "44100", "--seconds", "0.5"}).exitCode,
            0);
  ASSERT_TRUE(ReadAudioFile(dir.File("mono.wav"), a, error)) << error;
  EXPECT_EQ(a.NumChannels(), 1);
  EXPECT_EQ(a.NumFrames(), 22050);
}

// Every failure ends with a message and an exit status, never a crash, and
// leaves no output file behind.
TEST(HostCli, BadPathsAndCommandLinesFailCleanly)
{
  // Builds one wrong input for each failure path: a script with a .so name, a plain file with a
  // bundle name, a bundle with no binary, and a non-audio file with a .wav name.
  TempDir dir;
  std::ofstream(dir.File("notaplugin.so")) << "#!/bin/sh\necho hello\n";
  std::ofstream(dir.File("file.vst3")) << "not a bundle\n";
  std::filesystem::create_directories(dir.File("Empty.vst3/Contents"));
  std::ofstream(dir.File("text.wav")) << "RIFF but not really\n";
  // A real shared library that is no plug-in, as a VST2 library and inside a
  // VST3 bundle.
  Dl_info lib{};
  // dladdr on sf_open finds the path of the loaded libsndfile, a real shared library with no
  // plug-in entry point.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&sf_open), &lib), 0);
  std::filesystem::copy_file(lib.dli_fname, dir.File("library.so"));
  std::filesystem::create_directories(dir.File("Library.vst3/Contents/x86_64-linux"));
  std::filesystem::copy_file(lib.dli_fname, dir.File("Library.vst3/Contents/x86_64-linux/Library.so"));
  ASSERT_EQ(RunHost({"gen", dir.File("in.wav"), "--seconds", "0.1"}).exitCode, 0);
  // A 13-channel input must be refused by render with a message naming the channel count.
  ASSERT_EQ(RunHost({"gen", dir.File("in13.wav"), "--seconds", "0.1", "--channels", "13"}).exitCode, 0);
  const std::string out = dir.File("out.wav");

  struct Case
  {
    std::vector<std::string> args;
    int exitCode;
    const char* mentions;
  };
  // Exit status 2 marks command-line mistakes and 1 marks failing files or plug-ins. Each mentions
  // entry is text the message must contain, usually the offending path or option.
  const Case cases[] = {
    {{"info"}, 2, "needs PLUGIN"},
    {{"info", dir.File("missing.vst3")}, 1, "no plug-in at"},
    {{"info", dir.File("notaplugin.so")}, 1, "notaplugin.so"},
    {{"info", dir.File("file.vst3")}, 1, "file.vst3"},
    {{"info", dir.File("Empty.vst3")}, 1, "Empty.vst3"},
    {{"info", dir.File("library.so")}, 1, "library.so"},
    {{"info", dir.File("Library.vst3")}, 1, "Library.vst3"},
    {{"render", dir.File("Library.vst3"), dir.File("in.wav"), out}, 1, "Library.vst3"},
    {{"info", dir.File("in.wav")}, 1, "neither a VST3 bundle"},
    {{"render", dir.File("notaplugin.so"), dir.File("in.wav"), out}, 1, "notaplugin.so"},
    {{"render", dir.File("notaplugin.so"), dir.File("missing.wav"), out}, 1, "missing.wav"},
    {{"render", dir.File("notaplugin.so"), dir.File("text.wav"), out}, 1, "text.wav"},
    {{"render", dir.File("notaplugin.so"), dir.File("in13.wav"), out}, 1, "13 channels"},
    {{"render", dir.File("notaplugin.so"), dir.File("in.wav"), out, "--block", "0"}, 2, "--block"},
    {{"render", dir.File("notaplugin.so"), dir.File("in.wav")}, 2, "needs PLUGIN"},
    {{"gen"}, 2, "needs OUT.wav"},
    {{"gen", dir.File("x.wav"), "--channels", "0"}, 2, "--channels"},
    {{"gen", dir.File("no/such/dir/x.wav")}, 1, "no/such/dir"},
  };
  for (const Case& k : cases)
  {
    std::string joined;
    for (const auto& a : k.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const HostRun run = RunHost(k.args);
    EXPECT_FALSE(run.crashed) << run.output;
    EXPECT_EQ(run.exitCode, k.exitCode) << run.output;
    EXPECT_NE(run.output.find("error"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(k.mentions), std::string::npos) << run.output;
    // Checked after every case, including those with a valid input, so no failing run may leave
    // out.wav behind.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}
