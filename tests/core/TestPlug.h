/*
 * A VST3 test plug-in with five parameters that records what the platform calls instead of acting
 * on it. Parameter, UI-change, host-notification, idle and timer callbacks append short tags to
 * mEvents in call order. Latency reports and state restores are counted separately. The restore
 * and timer callbacks still pass on to the base after recording.
 */
#pragma once
// A small plug-in over the platform core, recording what the platform calls.

#include <string>
#include <vector>

#include "IPlugAPIBase.h"
#include "IPlugProcessor.h"

enum ETestParams
{
  kTestCeiling = 0, // -25..0 dB, default -2, linear
  kTestRelease,     // 1..100, default 5, exponential
  kTestMode,        // enum "Process" / "Bypass"
  kTestGain,        // -10..20 dB, default 0
  kTestChoice,      // enum of three
  kNumTestParams
};

inline Config MakeTestConfig(int nPresets = 3)
{
  // The parameter count comes from kNumTestParams, so it stays in step with the enum.
  return Config{kNumTestParams, nPresets, "1-1 2-2 3-3 4-4 5-5 6-6 7-7 8-8 9-9 10-10 11-11 12-12",
                "TestPlug", "TestProduct", "TestMaker", 0x00010003, MakeFourCC('T', 'p', 'l', 'g'),
                MakeFourCC('T', 'm', 'k', 'r'), 0, false, false, false, false, 0, true,
                700, 470, 350, 1400, 235, 940, false, "com.test.plug"};
}

class TestPlug : public IPlugAPIBase, public IPlugProcessor
{
public:
  explicit TestPlug(const Config& config = MakeTestConfig())
  : IPlugAPIBase(config, kAPIVST3), IPlugProcessor(config, kAPIVST3)
  {
    GetParam(kTestCeiling)->InitDouble("Ceiling", -2.0, -25.0, 0.0, 0.1, "dB");
    GetParam(kTestRelease)->InitDouble("Release", 5.0, 1.0, 100.0, 0.1, "", 0, "", ShapeExp());
    GetParam(kTestMode)->InitEnum("Mode", 0, 2, "", 0, "", {"Process", "Bypass"});
    GetParam(kTestGain)->InitDouble("Gain", 0.0, -10.0, 20.0, 0.1, "dB");
    GetParam(kTestChoice)->InitEnum("Choice", 1, 3, "", 0, "", {"Low", "Mid", "High"});
    // Reads whether the base constructors had already created the timer before this body ran.
    mTimerCreatedBeforeBody = GetTimer() != nullptr;
  }

  using IPluginBase::OnParamChange;
  void OnParamChange(int paramIdx) override { mEvents.push_back("C" + std::to_string(paramIdx)); }
  void OnParamChangeUI(int paramIdx, EParamSource source) override
  {
    // The source is logged as its integer value, so a change to parameter 3 from source 1 reads
    // "U3:1".
    mEvents.push_back("U" + std::to_string(paramIdx) + ":" + std::to_string(source));
  }
  void OnRestoreState() override
  {
    ++mRestoreStateCalls;
    IPlugAPIBase::OnRestoreState();
  }
  void InformHostOfParamChange(int paramIdx, double normalizedValue) override
  {
    // std::to_string on a double prints six decimals, so this logs for example "H1=0.500000".
    mEvents.push_back("H" + std::to_string(paramIdx) + "=" + std::to_string(normalizedValue));
  }
  void OnIdle() override { mEvents.push_back("I"); }
  void OnTimer(Timer& timer) override
  {
    mEvents.push_back("T");
    // Logs "T" first, then lets the base do its own timer work.
    IPlugAPIBase::OnTimer(timer);
  }
  void OnLatencyChanged(int samples) override { mLatencyReports.push_back(samples); }

  std::vector<std::string> mEvents;
  std::vector<int> mLatencyReports;
  int mRestoreStateCalls = 0;
  bool mTimerCreatedBeforeBody = false;
};
