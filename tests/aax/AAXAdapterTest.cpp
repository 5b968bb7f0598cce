// The AAX adapter under a small probe plug-in that records the hooks it is
// given: initialisation, the render path and its reset, host parameter
// updates by identifier, and the master bypass.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "AAXTestSupport.h"
#include "ProbeConfig.h"
#include "aax/IPlugAAX.h"

using namespace aax;

namespace
{
// Records each hook it receives in mLog, so a test can compare the exact sequence of calls. The
// tests expect twelve plug-in parameters from this config, and the adapter adds the master bypass
// as a thirteenth host parameter.
class ProbePlug : public IPlugAAX
{
public:
  ProbePlug() : IPlugAAX(InstanceInfo{}, MakeProbeConfig(12, 1, "1-1 2-2"))
  {
    // The range is -10..10, so a normalised 0.25 maps to -10 + 0.25 × 20 = -5.0 and 0.75 maps to
    // 5.0.
    GetParam(0)->InitDouble("Level", 0.0, -10.0, 10.0, 0.1, "dB");
    // Every other parameter is a two-state switch, so a normalised 0.6 snaps to the stored value
    // 1.
    for (int i = 1; i < NParams(); ++i) GetParam(i)->InitEnum("Switch", 0, 2, "", 0, "", {"Off", "On"});
  }
  // Setting the latency inside the reset lets the initialisation test check that this value
  // reaches the host's latency list.
  void OnReset() override
  {
    mLog.push_back("reset");
    SetLatency(kLatency);
  }
  void OnActivate(bool) override { ++mActivations; }
  // The thread id is kept so the concurrency test can show that the hook ran on the thread that
  // made the host call.
  void OnParamChange(int idx, EParamSource source, int) override
  {
    mLog.push_back("param " + std::to_string(idx) + " " + std::to_string(source));
    mParamThread = std::this_thread::get_id();
  }
  // Writing a constant 0.5 makes processing visible in the output: a 0.5 means ProcessBlock ran,
  // while bypass yields the delayed input instead.
  void ProcessBlock(double**, double** outputs, int nFrames) override
  {
    mLog.push_back("block " + std::to_string(nFrames));
    for (int c = 0; c < kMaxNChannels; ++c)
      for (int i = 0; i < nFrames; ++i) outputs[c][i] = 0.5;
  }

  // In bypass, output sample i is input sample i - 16, and the first 16 output samples are zero.
  static constexpr int kLatency = 16;
  std::vector<std::string> mLog;
  int mActivations = 0;
  std::thread::id mParamThread;
};

class AAXAdapter : public ::testing::Test
{
protected:
  // Feeds two channels of the same input, which is pIn or a constant 0.25. Both outputs are
  // pre-filled with 9 so any sample the adapter leaves untouched shows up, and only the left
  // output is returned.
  void Render(int nFrames, std::vector<float>* pOut = nullptr, const std::vector<float>* pIn = nullptr)
  {
    std::vector<float> in = pIn ? *pIn : std::vector<float>(static_cast<size_t>(nFrames), 0.25f);
    std::vector<float> inR(in), out(in.size(), 9.f), outR(in.size(), 9.f);
    const float* ins[2] = {in.data(), inR.data()};
    float* outs[2] = {out.data(), outR.data()};
    mPlug.RenderAudio(ins, 2, outs, 2, nFrames);
    if (pOut) *pOut = out;
  }
  FakeController mHost;
  ProbePlug mPlug;
};
} // namespace

// The host gives the rate as a float. 44100.3f is not exact, so the stored double must equal that
// float widened, not the double 44100.3.
TEST_F(AAXAdapter, InitialisationStoresTheSinglePrecisionRateThenResets)
{
  mHost.mRate = 44100.3f;
  ASSERT_EQ(mPlug.Initialize(&mHost), kSuccess);
  EXPECT_EQ(mPlug.GetSampleRate(), static_cast<double>(44100.3f));
  EXPECT_EQ(mPlug.mLog, std::vector<std::string>{"reset"});
  EXPECT_EQ(mHost.mLatencies, std::vector<int>{ProbePlug::kLatency}) << "latency reported as the signal latency";
  EXPECT_EQ(mPlug.GetSignalLatency(), ProbePlug::kLatency);
}

// Before Initialize the adapter still overwrites the 9-filled outputs with zeros and calls no
// hook.
TEST_F(AAXAdapter, RenderBeforeInitialisationIsSilent)
{
  std::vector<float> out;
  Render(64, &out);
  EXPECT_TRUE(mPlug.mLog.empty());
  EXPECT_EQ(out, std::vector<float>(64, 0.f));
}

// Rendering more frames than the current block size calls the reset first and then raises the
// block size. Later blocks of that size or smaller do not reset again.
TEST_F(AAXAdapter, LongerBufferResetsBeforeTheBlock)
{
  mPlug.Initialize(&mHost);
  const int blockSize = mPlug.GetBlockSize();
  mPlug.mLog.clear();
  Render(blockSize);
  EXPECT_EQ(mPlug.mLog, std::vector<std::string>{"block " + std::to_string(blockSize)});

  mPlug.mLog.clear();
  Render(blockSize + 1);
  EXPECT_EQ(mPlug.mLog, (std::vector<std::string>{"reset", "block " + std::to_string(blockSize + 1)}));
  EXPECT_EQ(mPlug.GetBlockSize(), blockSize + 1);

  mPlug.mLog.clear();
  Render(blockSize + 1);
  Render(10);
  EXPECT_EQ(mPlug.mLog, (std::vector<std::string>{"block " + std::to_string(blockSize + 1), "block 10"}));
}

// None of these paths (render, bypass, parameter update, chunk round trip) may call OnActivate.
TEST_F(AAXAdapter, NeverActivates)
{
  mPlug.Initialize(&mHost);
  Render(4096);
  mPlug.UpdateParameterNormalizedValue(kMasterBypassID, 1.0);
  Render(64);
  mPlug.UpdateParameterNormalizedValue("1", 0.5);
  ChunkRecord chunk(8 * 12);
  mPlug.GetChunk(kProbeUniqueID, chunk.Get());
  mPlug.SetChunk(kProbeUniqueID, chunk.Get());
  EXPECT_EQ(mPlug.mActivations, 0);
}

TEST_F(AAXAdapter, ConcurrencyHostUpdatesByIdentifierOnTheCallingThread)
{
  mPlug.Initialize(&mHost);
  mPlug.mLog.clear();
  std::thread::id hostThread;
  std::thread t([&] {
    hostThread = std::this_thread::get_id();
    EXPECT_EQ(mPlug.UpdateParameterNormalizedValue("1", 0.75), kSuccess);
  });
  t.join();
  // The normalised 0.75 becomes -10 + 0.75 × 20 = 5.0, and it is already stored when OnParamChange
  // runs.
  EXPECT_EQ(mPlug.GetParam(0)->Value(), 5.0) << "stored before the hook runs";
  EXPECT_EQ(mPlug.mLog, std::vector<std::string>{"param 0 " + std::to_string(kSourceHost)});
  EXPECT_EQ(mPlug.mParamThread, hostThread);
}

// Host identifiers are 1-based decimal strings for the plug-in's parameters. The master bypass
// sits at index 12, after the twelve plug-in parameters.
TEST_F(AAXAdapter, ParameterIdentifiers)
{
  mPlug.Initialize(&mHost);
  int32_t n = 0;
  mPlug.GetNumberOfParameters(&n);
  EXPECT_EQ(n, 13);
  std::string id;
  struct IDCase
  {
    int index;
    const char* id;
  };
  for (const IDCase& c : {IDCase{0, "1"}, IDCase{9, "10"}, IDCase{11, "12"}, IDCase{12, kMasterBypassID}})
  {
    ASSERT_EQ(mPlug.GetParameterIDFromIndex(c.index, &id), kSuccess);
    EXPECT_EQ(id, c.id);
  }
  EXPECT_EQ(mPlug.GetParameterIDFromIndex(13, &id), kErrorInvalidParameterIndex);
  EXPECT_EQ(mPlug.GetParameterIDFromIndex(-1, &id), kErrorInvalidParameterIndex);

  mPlug.mLog.clear();
  // Only the exact canonical spellings "1".."12" and the bypass identifier are accepted. Zero, out
  // of range, leading zeros, signs, trailing text, empty, the display name and an overflowing
  // number are all rejected without calling any hook.
  for (const char* bad : {"0", "13", "01", "+1", "-1", "1x", "", "Master Bypass", "99999999999999999999"})
    EXPECT_EQ(mPlug.UpdateParameterNormalizedValue(bad, 1.0), kErrorInvalidParameterID) << '"' << bad << '"';
  EXPECT_EQ(mPlug.UpdateParameterNormalizedValue(nullptr, 1.0), kErrorInvalidParameterID);
  EXPECT_TRUE(mPlug.mLog.empty());

  std::string name;
  mPlug.GetParameterName(kMasterBypassID, &name);
  EXPECT_EQ(name, "Master Bypass");
  mPlug.GetParameterName("1", &name);
  EXPECT_EQ(name, "Level");
}

// Each case runs in turn on the same instance, so the NaN case shows the value left by the case
// before it (0.25, meaning -5.0).
TEST_F(AAXAdapter, HostValuesAreClampedAndNaNIgnored)
{
  mPlug.Initialize(&mHost);
  struct Case
  {
    const char* id;
    double set;
    double hostValue;
    double value;
  };
  const Case cases[] = {
    {"1", 0.25, 0.25, -5.0}, {"1", std::numeric_limits<double>::quiet_NaN(), 0.25, -5.0},
    {"1", 7.0, 1.0, 10.0},   {"1", -7.0, 0.0, -10.0},
    {"2", 0.6, 0.6, 1.0}, // the host's view keeps what it set; the switch snaps
  };
  for (const Case& c : cases)
  {
    ASSERT_EQ(mPlug.UpdateParameterNormalizedValue(c.id, c.set), kSuccess);
    double host = -1.0;
    mPlug.GetParameterNormalizedValue(c.id, &host);
    EXPECT_EQ(host, c.hostValue) << c.id << " <- " << c.set;
    // The identifier minus one gives the parameter index.
    EXPECT_EQ(mPlug.GetParam(std::stoi(c.id) - 1)->Value(), c.value) << c.id << " <- " << c.set;
  }
}

// In bypass ProcessBlock is skipped, but the input still comes out delayed by the reported
// latency, so timing matches processed audio.
TEST_F(AAXAdapter, MasterBypassPassesTheInputDelayedByTheLatency)
{
  mPlug.Initialize(&mHost);
  std::string text;
  mPlug.GetParameterValueString(kMasterBypassID, 0.0, &text);
  EXPECT_EQ(text, "bypass");
  mPlug.GetParameterValueString(kMasterBypassID, 1.0, &text);
  EXPECT_EQ(text, "on");

  ASSERT_EQ(mPlug.UpdateParameterNormalizedValue(kMasterBypassID, 1.0), kSuccess);
  EXPECT_TRUE(mPlug.GetMasterBypass());
  mPlug.mLog.clear();
  std::vector<float> in(100), out;
  for (int i = 0; i < 100; ++i) in[i] = static_cast<float>(i + 1);
  Render(100, &out, &in);
  EXPECT_TRUE(mPlug.mLog.empty()) << "ProcessBlock is not called";
  // With kLatency 16, out[15] is 0 and out[16] is in[0], which is 1.
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(out[i], i < ProbePlug::kLatency ? 0.f : static_cast<float>(i + 1 - ProbePlug::kLatency)) << i;

  mPlug.UpdateParameterNormalizedValue(kMasterBypassID, 0.0);
  Render(8, &out);
  // A 0.5 shows that ProcessBlock ran again once bypass was cleared.
  EXPECT_EQ(out[0], 0.5f) << "processing again";
}
