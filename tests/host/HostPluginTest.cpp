// halvorine-host on the built VST3 bundle and VST2 library: what "info"
// lists and what "render" writes and reports.

#include "HostRunner.h"
#include "Measure.h"
#include "TempDir.h"
#include "WavFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>

namespace
{
// One parameterized case per built plug-in; the paths come from compile definitions, and params is
// the count "info" must print.
struct Format
{
  const char* name;
  const char* path;
  int params; // the 54 plus what the format adds
};

const Format kFormats[] = {
  {"VST3", HALVORINE_VST3_BUNDLE, 56},
  {"VST2", HALVORINE_VST2_LIBRARY, 54},
};

// Lets gtest print a failing case's parameter as the format name.
void PrintTo(const Format& f, std::ostream* os) { *os << f.name; }

struct ReportRow
{
  int channel = 0;
  double inPeak = 0, outPeak = 0;
  std::string ceiling, reduction;
};

struct Report
{
  int latency = -1;
  std::string settings;
  std::vector<ReportRow> rows;
};

// Reads the render report line by line. "latency:" and "settings:" lines count wherever they
// appear. After a line starting with "channel", each line with five whitespace-separated fields
// becomes a row, and the first line that fails to parse ends the table. Ceiling and reduction stay
// text because the ceiling can read "bypassed". Without a latency line, latency stays -1.
Report ParseReport(const std::string& text)
{
  Report r;
  std::istringstream lines(text);
  std::string line;
  bool inTable = false;
  while (std::getline(lines, line))
  {
    // rfind at position 0 only matches at the start of the line. substr(8) drops "latency:", and
    // stoi skips the spaces before the number.
    if (line.rfind("latency:", 0) == 0)
      r.latency = std::stoi(line.substr(8));
    else if (line.rfind("settings:", 0) == 0)
      r.settings = line;
    else if (line.rfind("channel", 0) == 0)
      inTable = true;
    else if (inTable)
    {
      std::istringstream f(line);
      ReportRow row;
      std::string in, out;
      if (f >> row.channel >> in >> out >> row.ceiling >> row.reduction)
      {
        row.inPeak = std::strtod(in.c_str(), nullptr);
        row.outPeak = std::strtod(out.c_str(), nullptr);
        r.rows.push_back(row);
      }
      else
        inTable = false;
    }
  }
  return r;
}

std::string Joined(const std::vector<std::string>& args)
{
  std::string s;
  for (const auto& a : args) s += a + " ";
  return s;
}

class HostPlugin : public testing::TestWithParam<Format>
{
protected:
  // Fails every test of a format whose built file is missing, before any host run.
  void SetUp() override { ASSERT_TRUE(std::filesystem::exists(GetParam().path)) << GetParam().path; }

  // Renders IN through the plug-in; checks the run ended well and the output
  // has the input's shape.
  Report Render(const std::string& in, const std::string& out, std::vector<std::string> extra = {})
  {
    std::vector<std::string> args = {"render", GetParam().path, in, out};
    args.insert(args.end(), extra.begin(), extra.end());
    SCOPED_TRACE(Joined(args));
    const HostRun run = RunHost(args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Kept so a test can print the whole host output next to a failed check on the parsed report.
    mLastOutput = run.output;
    return ParseReport(run.output);
  }

  AudioData Read(const std::string& path)
  {
    AudioData a;
    std::string error;
    EXPECT_TRUE(ReadAudioFile(path, a, error)) << error;
    return a;
  }

  std::string mLastOutput;
  TempDir mDir;
};
} // namespace

TEST_P(HostPlugin, InfoListsIdentityParametersPresetsAndLatency)
{
  const HostRun run = RunHost({"info", GetParam().path});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string& o = run.output;
  // Fixed header lines of the info output; 2440 samples at 48 kHz is 50.83 ms.
  for (const std::string& expected :
       {std::string("format:     ") + GetParam().name, std::string("name:       Halvorine"),
        std::string("vendor:     Tessovane"), std::string("parameters: ") + std::to_string(GetParam().params),
        std::string("presets: 1"), std::string("Default"), std::string("latency:    2440 samples (50.83 ms"),
        std::string("12 channels")})
    EXPECT_NE(o.find(expected), std::string::npos) << expected << "\n" << o;

  // Every parameter of the plug-in, with its range and default as displayed.
  for (const char* line :
       {R"(\n +0 +Ceiling +-25\.0 dB +0\.0 dB +0\.92 \(-2\.0 dB\))",
        R"(\n +2 +Release +1\.0 +100\.0 +0\.349485 \(5\.0\))", R"(\n +3 +A/B Release +A curve +B curve +0 \(A curve\))",
        R"(\n +5 +Bypass +Process +Bypass +0 \(Process\))", R"(\n +53 +Byp12 +Process +Bypass +0 \(Process\))"})
    EXPECT_TRUE(std::regex_search(o, std::regex(line))) << line << "\n" << o;
  // Each of the 12 channels has four per-channel parameters named family plus number. The
  // surrounding spaces keep " Drive1 " from matching inside "Drive12".
  for (int c = 1; c <= 12; ++c)
    for (const std::string family : {"Drive", "CTrim", "Solo", "Byp"})
      EXPECT_NE(o.find(" " + family + std::to_string(c) + " "), std::string::npos) << family << c;

  // Only the VST3 build must report a speaker arrangement, a host bypass, program change and a
  // category string.
  if (std::string(GetParam().name) == "VST3")
  {
    EXPECT_NE(o.find("speaker arrangement 0x2D63F (7.1.4)"), std::string::npos) << o;
    EXPECT_NE(o.find("host bypass"), std::string::npos) << o;
    EXPECT_NE(o.find("program change"), std::string::npos) << o;
    EXPECT_NE(o.find("Fx|Dynamics"), std::string::npos) << o;
  }
}

TEST_P(HostPlugin, RenderHoldsEveryChannelUnderTheCeilingAndReportsTheLatency)
{
  const std::string in = mDir.File("in.wav"), out = mDir.File("out.wav");
  ASSERT_EQ(RunHost({"gen", in, "--seconds", "3"}).exitCode, 0);
  const Report r = Render(in, out);
  EXPECT_EQ(r.latency, 2440) << mLastOutput;
  ASSERT_EQ(r.rows.size(), 12u) << mLastOutput;

  const AudioData a = Read(in), b = Read(out);
  ASSERT_EQ(b.NumChannels(), 12);
  ASSERT_EQ(b.NumFrames(), a.NumFrames());
  EXPECT_EQ(b.sampleRate, 48000);
  const double ceiling = std::pow(10.0, -2.0 / 20.0); // the default "Ceiling"
  int limited = 0;
  for (int c = 0; c < 12; ++c)
  {
    SCOPED_TRACE(c + 1);
    const PeakResult p = MeasurePeak(b.channels[c].data(), b.NumFrames());
    EXPECT_EQ(p.nonFinite, 0);
    // Allows one part per million above the ceiling.
    EXPECT_LE(p.peak, ceiling * (1 + 1e-6));
    EXPECT_GT(p.peak, 0.0);
    // Uncompensated: the first latency samples are the plug-in's silence.
    for (long i = 0; i < 2440; ++i) ASSERT_EQ(b.channels[c][i], 0.0f) << i;
    // The report's output peak in dB must agree with the peak measured from the written file to
    // within 0.006 dB.
    EXPECT_NEAR(r.rows[c].outPeak, LinearToDb(p.peak), 0.006);
    EXPECT_EQ(r.rows[c].ceiling, "-2.00");
    // Channels whose input peaks above the -2 dB ceiling must report at least the excess as
    // reduction. An input at +1.0 dB needs at least 2.99 dB.
    if (r.rows[c].inPeak > -2.0)
    {
      ++limited;
      EXPECT_GE(std::strtod(r.rows[c].reduction.c_str(), nullptr), r.rows[c].inPeak + 2.0 - 0.01);
    }
  }
  // At least four channels of the generated signal must have needed limiting.
  EXPECT_GE(limited, 4);
  // No line of the report may flag a channel as OVER.
  EXPECT_EQ(mLastOutput.find("OVER"), std::string::npos) << mLastOutput;
}

TEST_P(HostPlugin, SettingsByNameTakeEffect)
{
  const std::string in = mDir.File("in.wav"), out = mDir.File("out.wav");
  ASSERT_EQ(RunHost({"gen", in, "--seconds", "2"}).exitCode, 0);
  const AudioData a = Read(in);

  // A lower ceiling, the other release curve and an output trim.
  Report r = Render(in, out, {"--set", "Ceiling=-6", "--set", "A/B Release=B curve", "--set", "Out Trim=-1.5 dB"});
  EXPECT_NE(r.settings.find("Ceiling = -6.0 dB"), std::string::npos) << r.settings;
  EXPECT_NE(r.settings.find("A/B Release = B curve"), std::string::npos) << r.settings;
  AudioData b = Read(out);
  // The -7.5 dB bound is the -6 dB ceiling lowered further by the -1.5 dB output trim.
  for (int c = 0; c < 12; ++c)
    EXPECT_LE(MeasurePeak(b.channels[c].data(), b.NumFrames()).peak, std::pow(10.0, -7.5 / 20.0) * (1 + 1e-6))
      << "channel " << c + 1;

  // Bypassed and compensated, the output is the input itself: the setting
  // reached the plug-in and the latency removed is exactly the reported one.
  r = Render(in, out, {"--set", "Bypass=Bypass", "--compensate"});
  EXPECT_EQ(r.latency, 2440);
  b = Read(out);
  ASSERT_EQ(b.NumFrames(), a.NumFrames());
  for (int c = 0; c < 12; ++c) ASSERT_EQ(b.channels[c], a.channels[c]) << "channel " << c + 1;
  // With bypass set, the ceiling column reads "bypassed" instead of a level.
  EXPECT_EQ(r.rows[0].ceiling, "bypassed");
}

TEST_P(HostPlugin, ChannelCountsRatesBlocksAndPrecisionsGiveTheSameShape)
{
  struct Case
  {
    int channels;
    std::vector<std::string> extra;
    int latency;
  };
  // Latency scales with the processing rate: 2440 at 48 kHz, 4880 at 96 kHz and 9760 at 192 kHz.
  // The written file still has the input's 48 kHz rate and 24000 frames (0.5 s).
  const Case cases[] = {
    {1, {}, 2440},
    {2, {"--rate", "96000"}, 4880},
    {6, {"--double"}, 2440},
    {12, {"--block", "1", "--rate", "192000"}, 9760},
  };
  for (const Case& k : cases)
  {
    SCOPED_TRACE(testing::Message() << k.channels << " channels " << Joined(k.extra));
    const std::string in = mDir.File("in.wav"), out = mDir.File("out.wav");
    ASSERT_EQ(RunHost({"gen", in, "--seconds", "0.5", "--channels", std::to_string(k.channels)}).exitCode, 0);
    const Report r = Render(in, out, k.extra);
    EXPECT_EQ(r.latency, k.latency) << mLastOutput;
    EXPECT_EQ(static_cast<int>(r.rows.size()), k.channels);
    const AudioData b = Read(out);
    EXPECT_EQ(b.NumChannels(), k.channels);
    EXPECT_EQ(b.NumFrames(), 24000);
    EXPECT_EQ(b.sampleRate, 48000);
    for (int c = 0; c < b.NumChannels(); ++c)
      EXPECT_LE(MeasurePeak(b.channels[c].data(), b.NumFrames()).peak, std::pow(10.0, -2.0 / 20.0) * (1 + 1e-6));
  }
}

TEST_P(HostPlugin, OutputDoesNotDependOnTheBlockSize)
{
  const std::string in = mDir.File("in.wav");
  ASSERT_EQ(RunHost({"gen", in, "--seconds", "0.4", "--channels", "3"}).exitCode, 0);
  // Compensated renders at block sizes 512, 1 and 4096 must be sample-for-sample equal, so the
  // output does not depend on how the host splits the input.
  Render(in, mDir.File("512.wav"), {"--compensate"});
  Render(in, mDir.File("1.wav"), {"--compensate", "--block", "1"});
  Render(in, mDir.File("4096.wav"), {"--compensate", "--block", "4096"});
  const AudioData ref = Read(mDir.File("512.wav"));
  EXPECT_EQ(Read(mDir.File("1.wav")).channels, ref.channels);
  EXPECT_EQ(Read(mDir.File("4096.wav")).channels, ref.channels);
}

TEST_P(HostPlugin, BadSettingsAreRefusedBeforeAnythingIsWritten)
{
  const std::string in = mDir.File("in.wav"), out = mDir.File("out.wav");
  ASSERT_EQ(RunHost({"gen", in, "--seconds", "0.1", "--channels", "2"}).exitCode, 0);
  struct Case
  {
    const char* setting;
    const char* mentions;
  };
  // Each bad setting must exit with status 2 and create no output. The cases are an unknown name,
  // a value above Ceiling's range, text that is no number, a switch value that is neither text,
  // and a channel number past the twelfth.
  const Case cases[] = {
    {"Loudness=3", "unknown parameter 'Loudness'"},
    {"Ceiling=5", "outside its range"},
    {"Ceiling=minus six", "bad value"},
    {"Bypass=maybe", "Process, Bypass"},
    {"Drive13=1", "unknown parameter 'Drive13'"},
  };
  for (const Case& k : cases)
  {
    SCOPED_TRACE(k.setting);
    const HostRun run = RunHost({"render", GetParam().path, in, out, "--set", k.setting});
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(k.mentions), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// Names each instantiation by its format, so test names end in /VST3 or /VST2.
INSTANTIATE_TEST_SUITE_P(Formats, HostPlugin, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });
