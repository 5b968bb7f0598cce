#pragma once
// Small plug-ins over the platform core that record what the platform calls,
// and host buffers to drive them with.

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
  return Config{kNumTestParams,
                nPresets,
                "1-1 2-2 3-3 4-4 5-5 6-6 7-7 8-8 9-9 10-10 11-11 12-12",
                "TestPlug",
                "TestProduct",
                "TestMaker",
                0x00010003,
                MakeFourCC('T', 'p', 'l', 'g'),
                MakeFourCC('T', 'm', 'k', 'r'),
                0,
                false,
                false,
                false,
                false,
                0,
                true,
                700,
                470,
                350,
                1400,
                235,
                940,
                false,
                "com.test.plug"};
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
    mTimerCreatedBeforeBody = GetTimer() != nullptr;
  }

  using IPluginBase::OnParamChange;
  void OnParamChange(int paramIdx) override { mEvents.push_back("C" + std::to_string(paramIdx)); }
  void OnParamChangeUI(int paramIdx, EParamSource source) override
  {
    mEvents.push_back("U" + std::to_string(paramIdx) + ":" + std::to_string(source));
  }
  void OnRestoreState() override
  {
    ++mRestoreStateCalls;
    IPlugAPIBase::OnRestoreState();
  }
  void InformHostOfParamChange(int paramIdx, double normalizedValue) override
  {
    mEvents.push_back("H" + std::to_string(paramIdx) + "=" + std::to_string(normalizedValue));
  }
  void OnIdle() override { mEvents.push_back("I"); }
  void OnTimer(Timer& timer) override
  {
    mEvents.push_back("T");
    IPlugAPIBase::OnTimer(timer);
  }
  void OnLatencyChanged(int samples) override { mLatencyReports.push_back(samples); }

  std::vector<std::string> mEvents;
  std::vector<int> mLatencyReports;
  int mRestoreStateCalls = 0;
  bool mTimerCreatedBeforeBody = false;
};

// Output = 2 x input on every channel, reading each sample before writing it
// (so in-place buffers are fine); records what each entry was given. It takes
// a single-precision host's buffers as they are only with mTakesSingle
// (DualPlug); otherwise the platform converts them for the double entry.
// With mScribbleOnScratch it writes 99 into the platform's scratch buffers
// (channels the host did not supply), which must not leak into a later block.
class GainPlug : public TestPlug
{
public:
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    mBlockSizes.push_back(nFrames);
    Process(inputs, outputs, nFrames);
  }

  bool ProcessBlockSingle(float** inputs, float** outputs, int nFrames) override
  {
    ++mSingleOffers;
    if (!mTakesSingle) return false;
    mSingleSizes.push_back(nFrames);
    Process(inputs, outputs, nFrames);
    return true;
  }

  void ClearRecords()
  {
    mBlockSizes.clear();
    mSingleSizes.clear();
    for (double& s : mInputSum) s = 0.0;
  }

  bool mTakesSingle = false;
  bool mScribbleOnScratch = false;
  int mSingleOffers = 0;
  std::vector<int> mBlockSizes;  // double entry
  std::vector<int> mSingleSizes; // single entry
  const void* mInPtrs[kMaxNChannels] = {};
  const void* mOutPtrs[kMaxNChannels] = {};
  double mInputSum[kMaxNChannels] = {};

private:
  template <class T>
  void Process(T** inputs, T** outputs, int nFrames)
  {
    for (int c = 0; c < kMaxNChannels; ++c)
    {
      mInPtrs[c] = inputs[c];
      mOutPtrs[c] = outputs[c];
      for (int i = 0; i < nFrames; ++i)
      {
        mInputSum[c] += static_cast<double>(inputs[c][i]) * inputs[c][i];
        outputs[c][i] = T(2) * inputs[c][i];
      }
      if (mScribbleOnScratch && !IsChannelConnected(kInput, c))
        for (int i = 0; i < nFrames; ++i) inputs[c][i] = T(99);
      if (mScribbleOnScratch && !IsChannelConnected(kOutput, c))
        for (int i = 0; i < nFrames; ++i) outputs[c][i] = T(99);
    }
  }
};

class DualPlug : public GainPlug
{
public:
  DualPlug() { mTakesSingle = true; }
};

// A host's per-channel buffers of one precision, all zero.
template <class T>
struct HostBuffers
{
  HostBuffers(int nChannels, int nFrames) : mData(nChannels, std::vector<T>(nFrames, T(0)))
  {
    for (auto& ch : mData) mPtrs.push_back(ch.data());
  }
  std::vector<std::vector<T>> mData;
  std::vector<T*> mPtrs;
};

// Connects and attaches the buffers as a host's process call does.
template <class TIn, class TOut>
void Attach(IPlugProcessor& proc, HostBuffers<TIn>& in, HostBuffers<TOut>& out)
{
  proc.SetChannelConnections(kInput, static_cast<int>(in.mPtrs.size()));
  proc.SetChannelConnections(kOutput, static_cast<int>(out.mPtrs.size()));
  proc.AttachBuffers(kInput, static_cast<int>(in.mPtrs.size()), in.mPtrs.data());
  proc.AttachBuffers(kOutput, static_cast<int>(out.mPtrs.size()), out.mPtrs.data());
}
