#pragma once
// VST2 format base of the plug-in class: owns the effect header a VST 2.4 host
// sees, answers the host's dispatcher requests, and turns host parameter,
// processing and editor calls into the platform's hooks.

#include <atomic>
#include <memory>

#include "../core/IPlugAPIBase.h"
#include "../core/IPlugProcessor.h"
#include "VST2Interface.h"

class IPlugVST2 : public IPlugAPIBase, public IPlugProcessor
{
public:
  IPlugVST2(const InstanceInfo& info, const Config& config);
  ~IPlugVST2() override;

  // The header handed to the host; its object field points back here.
  vst2::AEffect* GetAEffect() { return &mAEffect; }
  // The instance behind a header, or null for a header that is not ours.
  static IPlugVST2* FromAEffect(vst2::AEffect* pEffect);

  // Run by the module entry once the plug-in class is constructed: fills the
  // preset slots the plug-in left empty and settles the program count.
  void CompleteConstruction();

  // Host requests, on the host's calling thread.
  intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
  void SetParameterFromHost(int32_t index, float normalized);
  float GetParameterForHost(int32_t index) const;
  void ProcessFromHost(float** inputs, float** outputs, int32_t nFrames);
  void ProcessFromHost(double** inputs, double** outputs, int32_t nFrames);

  // Editor edits -> host automation.
  void BeginInformHostOfParamChange(int paramIdx) override;
  void InformHostOfParamChange(int paramIdx, double normalizedValue) override;
  void EndInformHostOfParamChange(int paramIdx) override;
  void InformHostOfPresetChange() override;
  bool EditorResizeFromUI(int viewWidth, int viewHeight) override;

  // Largest block the buffers are sized for; longer host blocks are split.
  static constexpr int kMaxBlockSize = 8192;
  // Sample rates outside (0, kMaxSampleRate] are refused.
  static constexpr double kMaxSampleRate = 10000000.0;

protected:
  void OnLatencyChanged(int samples) override;
  void InformHostOfLatencyChange() override;

private:
  intptr_t CallHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.f);
  // Dispatcher groups (IPlugVST2Dispatch.cpp).
  bool DispatchParameter(int32_t opcode, int32_t index, intptr_t value, void* ptr, intptr_t& result);
  bool DispatchProgram(int32_t opcode, int32_t index, intptr_t value, void* ptr, intptr_t& result);
  bool DispatchSetUp(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt, intptr_t& result);
  bool DispatchEditor(int32_t opcode, int32_t index, intptr_t value, void* ptr, intptr_t& result);
  bool DispatchIdentity(int32_t opcode, int32_t index, intptr_t value, void* ptr, intptr_t& result);
  bool DispatchState(int32_t opcode, int32_t index, intptr_t value, void* ptr, intptr_t& result);
  void GetPinProperties(ERoute route, int32_t index, vst2::VstPinProperties& props) const;
  void GetParameterProperties(int32_t index, vst2::VstParameterProperties& props) const;
  int32_t VST2Version() const; // major*1000 + minor*100 + patch*10
  void SetUpDone() { mSetUpDone.store(true, std::memory_order_relaxed); }
  template <class T>
  void Process(T** inputs, T** outputs, int32_t nFrames);

  vst2::AEffect mAEffect{};
  vst2::HostCallback mHostCallback = nullptr;
  vst2::ERect mEditRect{};
  IByteChunk mChunkOut; // state handed out by the chunk request, kept until the next one
  // True once the sample rate, block size or activation has set up the processor.
  std::atomic<bool> mSetUpDone{false};
};

// The editor window's glue (VST2Editor.cpp): run before the window opens, and
// at every effEditIdle.
void VST2EditorWillOpen(IPlugVST2& plug);
void VST2EditorIdle(IPlugVST2& plug);
