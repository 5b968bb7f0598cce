#pragma once
// A VST2 plug-in library loaded the way a VST2 host loads it: dlopen, the
// module entry with our own host callback, then the effect header's
// dispatcher and process calls. Everything runs on the calling thread.
//
// The host callback answers the version request (2400) and records what the
// plug-in tells its host (automation, edit brackets, I/O changes), so tests
// can check it. State, for a plug-in that announces no chunks, is every
// parameter's normalised value as a little-endian 32-bit float in index order.

#include <string>
#include <vector>

#include "HostedPlugin.h"
#include "vst2/VST2Interface.h"

class VST2HostedPlugin : public HostedPlugin
{
public:
  // One call the plug-in made to the host.
  struct HostEvent
  {
    int32_t opcode = 0;
    int32_t index = 0;
    intptr_t value = 0;
    float opt = 0.f;
  };

  static constexpr intptr_t kHostVersion = 2400;

  ~VST2HostedPlugin() override;

  // Loads the library and creates one opened instance; null and error on failure.
  static std::unique_ptr<VST2HostedPlugin> Open(const std::string& path, std::string& error);

  std::string Format() const override { return "VST2"; }
  std::string Name() const override;
  std::string Vendor() const override;
  std::string Version() const override;
  std::string Category() const override;
  std::vector<HostedBusInfo> InputBuses() const override;
  std::vector<HostedBusInfo> OutputBuses() const override;

  int NumParams() const override;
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

  // Direct access for tests and diagnostics.
  vst2::AEffect* Effect() const { return mEffect; }
  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.f) const;
  const std::vector<HostEvent>& Events() const { return mEvents; }
  void ClearEvents() { mEvents.clear(); }
  int CountEvents(int32_t opcode) const;

private:
  VST2HostedPlugin() = default;
  static intptr_t HostCallback(vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                               float opt);
  intptr_t OnHostCall(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
  std::string DispatchString(int32_t opcode, int32_t index = 0, size_t size = 256) const;
  // Pointer arrays of the plug-in's width, padded with our own buffers.
  template <class T>
  void RunProcess(T** inputs, T** outputs, int nFrames);

  void* mLibrary = nullptr;
  vst2::AEffect* mEffect = nullptr;
  std::vector<double> mDefaults; // normalised values right after opening
  std::vector<HostEvent> mEvents;
  double mSampleRate = 44100.0;
  int mMaxBlock = 0;
  int mChannels = 0;
  bool mDoublePrecision = false;
  bool mRunning = false;
  bool mEditorOpen = false;
  // Buffers for the channels the caller does not supply.
  std::vector<std::vector<float>> mPadFloat;
  std::vector<std::vector<double>> mPadDouble;
};
