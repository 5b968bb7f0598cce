// The VST2 adapter in-process, under a small probe plug-in that records the
// hooks the adapter calls: set-up order, the open sweep, programs, host
// parameter changes and what the adapter tells its host.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ProbeConfig.h"
#include "vst2/IPlugVST2.h"

using namespace vst2;

namespace
{
// Two parameters and two presets, a channel string that admits the 12-in 12-out set-up the
// processing test uses, and an editor of 300 by 200.
Config ProbeConfig()
{
  Config c = MakeProbeConfig(2, 2, "1-1 2-2 12-12");
  c.plugHasUI = true;
  c.plugWidth = 300;
  c.plugHeight = 200;
  return c;
}

// Records each host callback as an opcode and index pair, plus the value of each automate call.
// The callback has no user data, so it reaches the log through sLog. With no log installed, or for
// an effect that does not map back to an IPlugVST2, it answers 0 and records nothing; otherwise it
// answers 1.
struct HostLog
{
  std::vector<std::pair<int32_t, int32_t>> calls; // opcode, index
  std::vector<float> automated;
  static intptr_t Callback(AEffect* e, int32_t opcode, int32_t index, intptr_t, void*, float opt)
  {
    HostLog* self = sLog;
    if (!self || !IPlugVST2::FromAEffect(e)) return 0;
    self->calls.emplace_back(opcode, index);
    if (opcode == audioMasterAutomate) self->automated.push_back(opt);
    return 1;
  }
  int Count(int32_t opcode) const
  {
    int n = 0;
    for (const auto& c : calls) n += c.first == opcode;
    return n;
  }
  static inline HostLog* sLog = nullptr;
};

class ProbePlug : public IPlugVST2
{
public:
  explicit ProbePlug(const InstanceInfo& info) : IPlugVST2(info, ProbeConfig())
  {
    GetParam(0)->InitDouble("Level", 0.0, -10.0, 10.0, 0.1, "dB");
    GetParam(1)->InitEnum("Mode", 0, 2, "", 0, "", {"Off", "On"});
    // The program-switching test expects the other preset, not made here, to be named "Empty" and
    // to hold the defaults.
    MakeDefaultPreset("Default", 1);
  }

  void OnReset() override { mLog.push_back("reset"); }
  void OnActivate(bool active) override { mLog.push_back(active ? "activate" : "deactivate"); }
  void OnParamChange(int idx, EParamSource source, int) override
  {
    mLog.push_back("param " + std::to_string(idx) + " " + std::to_string(source));
    // Kept so a test can check which thread ran the host's change.
    mParamThread = std::this_thread::get_id();
  }
  void OnParamChangeUI(int idx, EParamSource source) override
  {
    if (source == kSourceDelegate) mPushedToUI.push_back(idx);
  }
  // Writes nothing: the tests only check the block sizes and how many outputs were connected.
  void ProcessBlock(double**, double**, int nFrames) override
  {
    mBlocks.push_back(nFrames);
    mConnected = NChannelsConnected(kOutput);
  }

  std::vector<std::string> mLog;
  std::vector<int> mPushedToUI;
  std::vector<int> mBlocks;
  int mConnected = 0;
  std::thread::id mParamThread;
};

class VST2Adapter : public ::testing::Test
{
protected:
  VST2Adapter()
  {
    // The log is installed before the plug-in is built, so callbacks made during construction and
    // completion are recorded too.
    HostLog::sLog = &mHost;
    InstanceInfo info;
    info.mVSTHostCallback = reinterpret_cast<void*>(&HostLog::Callback);
    mPlug = new ProbePlug(info);
    mPlug->CompleteConstruction();
    mEffect = mPlug->GetAEffect();
  }
  ~VST2Adapter() override
  {
    Dispatch(effClose); // deletes the instance
    // Cleared only after the close, so callbacks made while closing still reach this fixture's
    // log.
    HostLog::sLog = nullptr;
  }
  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.f)
  {
    return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
  }

  HostLog mHost;
  ProbePlug* mPlug = nullptr;
  AEffect* mEffect = nullptr;
};
} // namespace

TEST_F(VST2Adapter, SetUpRequestsCallTheHooksInOrder)
{
  struct Case
  {
    int32_t opcode;
    intptr_t value;
    float opt;
    std::vector<std::string> log;
  };
  const std::string reset = "reset";
  // Each log is what the hooks record for that one dispatch. Opening sweeps every parameter with
  // the reset source, and rate and block size changes reset. Turning off deactivates and then
  // resets. A negative rate or a zero block size calls no hook; the checks after the loop confirm
  // these are ignored by still reading 44100 and 256.
  const Case cases[] = {
    {effOpen, 0, 0.f, {"param 0 " + std::to_string(kSourceReset), "param 1 " + std::to_string(kSourceReset)}},
    {effSetSampleRate, 0, 44100.f, {reset}},
    {effSetBlockSize, 256, 0.f, {reset}},
    {effMainsChanged, 1, 0.f, {"activate"}},
    {effMainsChanged, 0, 0.f, {"deactivate", reset}},
    {effSetSampleRate, 0, -1.f, {}},
    {effSetBlockSize, 0, 0.f, {}},
  };
  for (const Case& c : cases)
  {
    mPlug->mLog.clear();
    Dispatch(c.opcode, 0, c.value, nullptr, c.opt);
    EXPECT_EQ(mPlug->mLog, c.log) << "opcode " << c.opcode;
  }
  EXPECT_EQ(mPlug->GetSampleRate(), 44100.0);
  EXPECT_EQ(mPlug->GetBlockSize(), 256);
}

TEST_F(VST2Adapter, ProcessesOnlyOnceSetUpWithEveryChannelConnected)
{
  std::vector<std::vector<float>> bufs(12, std::vector<float>(300, 1.f));
  std::vector<float*> ptrs;
  for (auto& b : bufs) ptrs.push_back(b.data());
  // Before any block size is set, the adapter skips the plug-in but still clears the in-place
  // buffers, so 1 becomes 0.
  mEffect->processReplacing(mEffect, ptrs.data(), ptrs.data(), 300);
  EXPECT_TRUE(mPlug->mBlocks.empty());
  EXPECT_EQ(bufs[0][0], 0.f);

  Dispatch(effSetBlockSize, 0, 128);
  mEffect->processReplacing(mEffect, ptrs.data(), ptrs.data(), 300);
  // 300 frames at a block size of 128 arrive as 128, 128 and the remaining 44.
  EXPECT_EQ(mPlug->mBlocks, (std::vector<int>{128, 128, 44}));
  EXPECT_EQ(mPlug->mConnected, 12);
}

TEST_F(VST2Adapter, ProgramSwitchKeepsTheValuesOfTheProgramLeft)
{
  ASSERT_EQ(mEffect->numPrograms, 2);
  char name[64] = {};
  Dispatch(effGetProgramNameIndexed, 1, 0, name);
  EXPECT_STREQ(name, "Empty");

  mEffect->setParameter(mEffect, 0, 0.8f);
  Dispatch(effSetProgram, 0, 1);
  EXPECT_EQ(Dispatch(effGetProgram), 1);
  // Level runs from -10 to 10 dB with a default of 0, which normalises to 0.5.
  EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, 0), 0.5f) << "program 1 holds the defaults";
  Dispatch(effSetProgram, 0, 0);
  EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, 0), 0.8f) << "program 0 kept the value it was left with";

  char newName[] = "A name longer than twenty-four characters";
  Dispatch(effSetProgramName, 0, 0, newName);
  Dispatch(effGetProgramName, 0, 0, name);
  // The stored name keeps its first 23 characters and the terminator, 24 bytes in all.
  EXPECT_STREQ(name, "A name longer than twen");
}

TEST_F(VST2Adapter, EditorEditsReachTheHost)
{
  // Begin, value and end each become one host call for parameter 1, in that order, and the
  // automate value is the normalised 1.0.
  mPlug->BeginInformHostOfParamChangeFromUI(1);
  mPlug->SendParameterValueFromUI(1, 1.0);
  mPlug->EndInformHostOfParamChangeFromUI(1);
  const std::vector<std::pair<int32_t, int32_t>> expected = {
    {audioMasterBeginEdit, 1}, {audioMasterAutomate, 1}, {audioMasterEndEdit, 1}};
  EXPECT_EQ(mHost.calls, expected);
  EXPECT_EQ(mHost.automated, std::vector<float>{1.f});

  mPlug->InformHostOfPresetChange();
  EXPECT_EQ(mHost.Count(audioMasterUpdateDisplay), 1);
  mPlug->EditorResizeFromUI(600, 400);
  EXPECT_EQ(mHost.Count(audioMasterSizeWindow), 1);
}

TEST_F(VST2Adapter, LatencyChangeUpdatesTheHeaderAndTellsTheHost)
{
  mPlug->SetLatency(1234);
  EXPECT_EQ(mEffect->initialDelay, 1234);
  EXPECT_EQ(mHost.Count(audioMasterIOChanged), 1);
}

TEST_F(VST2Adapter, EditorIdleRunsTheTimersThatPushHostChangesToTheEditor)
{
  mEffect->setParameter(mEffect, 1, 1.f);
  mEffect->setParameter(mEffect, 1, 0.f); // two changes, one push
  Dispatch(effEditIdle);
  // Sleeps past two idle timer periods so that by the second effEditIdle the timer is due and has
  // pushed parameter 1.
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * kIdleTimerMs + 5));
  Dispatch(effEditIdle);
  EXPECT_EQ(mPlug->mPushedToUI, std::vector<int>{1});
  TimerQueue::FireAll();
  EXPECT_EQ(mPlug->mPushedToUI, std::vector<int>{1}) << "nothing new to push";
}

TEST_F(VST2Adapter, ConcurrencyHostSetsParametersOnItsOwnThread)
{
  std::thread::id hostThread;
  std::thread t([&] {
    hostThread = std::this_thread::get_id();
    mEffect->setParameter(mEffect, 0, 0.25f);
  });
  t.join();
  ASSERT_FALSE(mPlug->mLog.empty());
  // The change runs synchronously on the host's thread, with the host as its source.
  EXPECT_EQ(mPlug->mLog.back(), "param 0 " + std::to_string(kSourceHost));
  EXPECT_EQ(mPlug->mParamThread, hostThread);
  // 0.25 across -10..10 dB gives -10 + 0.25 x 20 = -5.
  EXPECT_DOUBLE_EQ(mPlug->GetParam(0)->Value(), -5.0);
}
