#pragma once
// A VST3 module loaded with dlopen and driven through the binary interface
// only, as a Linux host does. Besides the HostedPlugin calls it gives tests
// the raw interfaces and the host objects the plug-in talks to.

#include <memory>
#include <string>
#include <vector>

#include "HostedPlugin.h"
#include "VST3HostObjects.h"

class VST3HostedPlugin final : public HostedPlugin
{
public:
  // path: a ".vst3" bundle folder or the module's ".so" inside it.
  static std::unique_ptr<VST3HostedPlugin> Open(const std::string& path, std::string& error);
  // The module file inside a bundle (the path itself for anything else).
  static std::string ModulePath(const std::string& path);
  // The layout the host asks for: the plug-in's table where it has an entry,
  // otherwise the first n speakers.
  static vst3::SpeakerArrangement ArrangementForChannels(int nChannels);

  ~VST3HostedPlugin() override;

  std::string Format() const override { return "VST3"; }
  std::string Name() const override;
  std::string Vendor() const override;
  std::string Version() const override;
  std::string Category() const override;
  std::vector<HostedBusInfo> InputBuses() const override { return Buses(vst3::kInput); }
  std::vector<HostedBusInfo> OutputBuses() const override { return Buses(vst3::kOutput); }

  int NumParams() const override { return static_cast<int>(mParamInfos.size()); }
  HostedParamInfo GetParamInfo(int index) const override;
  double GetParamNormalized(int index) const override;
  void SetParamNormalized(int index, double normalized) override;
  std::string GetParamDisplay(int index, double normalized) const override;
  bool ParamFromString(int index, const std::string& text, double& normalized) const override;

  std::vector<std::string> PresetNames() const override;
  bool SelectPreset(int index) override;

  bool Prepare(double sampleRate, int maxBlock, int nChannels, bool doublePrecision = false) override;
  int LatencySamples() const override;
  int TailSamples() const override;
  void Process(float** inputs, float** outputs, int nFrames) override;
  void Process(double** inputs, double** outputs, int nFrames) override;
  bool SetHostBypass(bool bypassed) override;
  void Stop() override;

  bool GetState(std::vector<uint8_t>& state) override;
  bool SetState(const std::vector<uint8_t>& state) override;

  bool HasEditor() const override;
  bool OpenEditor(uintptr_t parentWindow, int& width, int& height) override;
  void EditorIdle() override;
  void CloseEditor() override;

  // ---- raw access ------------------------------------------------------------
  vst3::IPluginFactory* Factory() const { return mFactory; }
  vst3::IComponent* Component() const { return mComponent; }
  vst3::IAudioProcessor* Processor() const { return mProcessor; }
  vst3::IEditController* Controller() const { return mController; }
  vst3::IUnitInfo* UnitInfo() const { return mUnitInfo; }
  vst3host::HostComponentHandler& Handler() { return mHandler; }
  vst3host::HostPlugFrame& Frame() { return mFrame; }
  // Changes delivered with the next Process call (then cleared).
  vst3host::HostParameterChanges& PendingChanges() { return mPending; }
  // The last process() result.
  vst3::tresult LastProcessResult() const { return mLastProcessResult; }
  // Index of the parameter with host ID id, or -1.
  int IndexOfId(vst3::ParamID id) const;
  int Channels() const { return mChannels; }

private:
  VST3HostedPlugin() = default;
  bool Init(const std::string& path, std::string& error);
  std::vector<HostedBusInfo> Buses(vst3::BusDirection dir) const;
  int FindFlaggedParam(vst3::int32 flag) const;
  template <class T>
  void ProcessBlock(T** inputs, T** outputs, int nFrames, vst3::int32 sampleSize);

  void* mModule = nullptr;
  vst3::IPluginFactory* mFactory = nullptr;
  vst3::PClassInfo2 mClassInfo{};
  vst3::PFactoryInfo mFactoryInfo{};
  vst3::IComponent* mComponent = nullptr;
  vst3::IAudioProcessor* mProcessor = nullptr;
  vst3::IEditController* mController = nullptr;
  bool mSeparateController = false;
  vst3::IUnitInfo* mUnitInfo = nullptr;
  vst3::IPlugView* mView = nullptr;
  std::vector<vst3::ParameterInfo> mParamInfos;

  vst3host::HostApplication mHostApp;
  vst3host::HostComponentHandler mHandler;
  vst3host::HostPlugFrame mFrame;
  vst3host::HostParameterChanges mPending;
  vst3host::HostParameterChanges mOutputChanges;

  int mChannels = 0;
  bool mActive = false;
  vst3::tresult mLastProcessResult = vst3::kResultOk;
};
