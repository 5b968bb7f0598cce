/*
 * Connects a VST 2.4 host to the plug-in: free functions placed in the AEffect header recover the
 * instance through its object field, checked by the magic number, and forward dispatcher,
 * processing and parameter calls to it, while notifications from the plug-in go back through the
 * host callback taken from InstanceInfo. The constructor fills the header from the configuration,
 * and CompleteConstruction settles the program count once presets exist. One template serves both
 * float and double processing and writes silence until set-up is done.
 */
#include "IPlugVST2.h"

#include <algorithm>
#include <cmath>

using namespace vst2;

namespace
{
intptr_t EffectDispatcher(AEffect* pEffect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
  // FromAEffect gives null for a header without our magic, so every entry then answers 0 or does
  // nothing.
  IPlugVST2* pPlug = IPlugVST2::FromAEffect(pEffect);
  if (!pPlug) return 0;
  if (opcode == effClose)
  {
    // The host gives up the header with this call: the instance goes with it.
    pPlug->CloseWindow();
    // The header is a member of the instance and is freed with it; the editor window is closed
    // before that.
    delete pPlug;
    return 1;
  }
  return pPlug->Dispatch(opcode, index, value, ptr, opt);
}

void EffectProcessReplacing(AEffect* pEffect, float** inputs, float** outputs, int32_t nFrames)
{
  if (IPlugVST2* pPlug = IPlugVST2::FromAEffect(pEffect)) pPlug->ProcessFromHost(inputs, outputs, nFrames);
}

void EffectProcessDoubleReplacing(AEffect* pEffect, double** inputs, double** outputs, int32_t nFrames)
{
  if (IPlugVST2* pPlug = IPlugVST2::FromAEffect(pEffect)) pPlug->ProcessFromHost(inputs, outputs, nFrames);
}

void EffectSetParameter(AEffect* pEffect, int32_t index, float value)
{
  if (IPlugVST2* pPlug = IPlugVST2::FromAEffect(pEffect)) pPlug->SetParameterFromHost(index, value);
}

float EffectGetParameter(AEffect* pEffect, int32_t index)
{
  const IPlugVST2* pPlug = IPlugVST2::FromAEffect(pEffect);
  return pPlug ? pPlug->GetParameterForHost(index) : 0.f;
}
} // namespace

IPlugVST2::IPlugVST2(const InstanceInfo& info, const Config& config)
    : IPlugAPIBase(config, kAPIVST2), IPlugProcessor(config, kAPIVST2),
      mHostCallback(reinterpret_cast<HostCallback>(info.mVSTHostCallback))
{

  mAEffect.magic = kEffectMagic;
  mAEffect.dispatcher = EffectDispatcher;
  // Hosts that still call the accumulating entry get replacing output.
  mAEffect.process = EffectProcessReplacing;
  mAEffect.setParameter = EffectSetParameter;
  mAEffect.getParameter = EffectGetParameter;
  mAEffect.processReplacing = EffectProcessReplacing;
  mAEffect.processDoubleReplacing = EffectProcessDoubleReplacing;
  // The host is always told of at least one program, even when the plug-in has no presets.
  mAEffect.numPrograms = std::max(NPresets(), 1);
  mAEffect.numParams = NParams();
  mAEffect.numInputs = MaxNChannels(kInput);
  mAEffect.numOutputs = MaxNChannels(kOutput);
  mAEffect.flags = effFlagsCanMono | effFlagsCanReplacing | effFlagsCanDoubleReplacing;
  if (HasUI()) mAEffect.flags |= effFlagsHasEditor;
  if (DoesStateChunks()) mAEffect.flags |= effFlagsProgramChunks;
  if (GetPlugType() == kPlugTypeInstrument) mAEffect.flags |= effFlagsIsSynth;
  // OnLatencyChanged keeps this field current after construction.
  mAEffect.initialDelay = GetLatency();
  mAEffect.ioRatio = 1.f;
  mAEffect.object = this;
  mAEffect.uniqueID = GetUniqueID();
  mAEffect.version = VST2Version();
}

IPlugVST2::~IPlugVST2() = default;

IPlugVST2* IPlugVST2::FromAEffect(AEffect* pEffect)
{
  if (!pEffect || pEffect->magic != kEffectMagic) return nullptr;
  return static_cast<IPlugVST2*>(pEffect->object);
}

void IPlugVST2::CompleteConstruction()
{
  MakeDefaultPreset("Empty", NPresets());
  // Recounted here because presets may have been added since the constructor counted them.
  mAEffect.numPrograms = std::max(NPresets(), 1);
}

int32_t IPlugVST2::VST2Version() const
{
  const int v = GetPluginVersion();
  // The version packs major in bits 16 and up, minor in bits 8..15 and patch in bits 0..7; 1.2.3
  // gives 1000 + 200 + 30 = 1230.
  return ((v >> 16) & 0xFFFF) * 1000 + ((v >> 8) & 0xFF) * 100 + (v & 0xFF) * 10;
}

intptr_t IPlugVST2::CallHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
  // Without a host callback every request answers 0.
  return mHostCallback ? mHostCallback(&mAEffect, opcode, index, value, ptr, opt) : 0;
}

// ---- parameters ------------------------------------------------------------

void IPlugVST2::SetParameterFromHost(int32_t index, float normalized)
{
  IParam* pParam = GetParam(index);
  // NaN is ignored and other values are clamped, so 1.5 is stored as 1.0; the plug-in hears of it
  // with source kSourceHost and offset -1, and the editor through the queue.
  if (!pParam || std::isnan(normalized)) return;
  pParam->SetNormalized(std::clamp(static_cast<double>(normalized), 0.0, 1.0));
  OnParamChange(index, kSourceHost, -1);
  QueueParamChangeForUI(index);
}

float IPlugVST2::GetParameterForHost(int32_t index) const
{
  const IParam* pParam = GetParam(index);
  // An unknown index reads as 0.
  return pParam ? static_cast<float>(pParam->GetNormalized()) : 0.f;
}

// ---- host notifications ----------------------------------------------------

void IPlugVST2::BeginInformHostOfParamChange(int paramIdx)
{
  // Begin, automate and end are each sent only for indices that name a parameter.
  if (GetParam(paramIdx)) CallHost(audioMasterBeginEdit, paramIdx);
}

void IPlugVST2::InformHostOfParamChange(int paramIdx, double normalizedValue)
{
  if (GetParam(paramIdx)) CallHost(audioMasterAutomate, paramIdx, 0, nullptr, static_cast<float>(normalizedValue));
}

void IPlugVST2::EndInformHostOfParamChange(int paramIdx)
{
  if (GetParam(paramIdx)) CallHost(audioMasterEndEdit, paramIdx);
}

void IPlugVST2::InformHostOfPresetChange() { CallHost(audioMasterUpdateDisplay); }

bool IPlugVST2::EditorResizeFromUI(int viewWidth, int viewHeight)
{
  // Width goes as index and height as value; a nonzero answer means the host accepted the size.
  return CallHost(audioMasterSizeWindow, viewWidth, viewHeight) != 0;
}

void IPlugVST2::OnLatencyChanged(int samples) { mAEffect.initialDelay = samples; }

// The header field is updated by OnLatencyChanged; this asks the host to read it again.
void IPlugVST2::InformHostOfLatencyChange() { CallHost(audioMasterIOChanged); }

// ---- processing ------------------------------------------------------------

template <class T>
void IPlugVST2::Process(T** inputs, T** outputs, int32_t nFrames)
{
  // An empty block goes on to the plug-in like any other (its block end, the
  // meters' flag and the floating-point modes, runs for every host call); a
  // negative count is no block at all.
  if (nFrames < 0 || (!outputs && nFrames > 0)) return;
  ProcessScope processing(*this);
  // A false scope or a set-up not yet marked done both take the silent path; the flag is read
  // without ordering.
  if (!processing || !mSetUpDone.load(std::memory_order_relaxed))
  {
    // Nothing has sized the processor yet, or a set-up is under way on
    // another thread: answer with silence rather than wait.
    for (int c = 0; c < mAEffect.numOutputs && nFrames > 0; ++c)
      if (outputs[c]) std::fill(outputs[c], outputs[c] + nFrames, T(0));
    return;
  }
  // Every channel the header announces is given by the host; a null channel
  // pointer falls back to the processor's scratch buffer.
  SetChannelConnections(kInput, mAEffect.numInputs);
  SetChannelConnections(kOutput, mAEffect.numOutputs);
  // A null input array attaches no input channels.
  AttachBuffers(kInput, inputs ? mAEffect.numInputs : 0, inputs);
  AttachBuffers(kOutput, mAEffect.numOutputs, outputs);
  // T(0) selects the processor path for the sample type of this call.
  ProcessBuffers(T(0), nFrames);
}

void IPlugVST2::ProcessFromHost(float** inputs, float** outputs, int32_t nFrames) { Process(inputs, outputs, nFrames); }

void IPlugVST2::ProcessFromHost(double** inputs, double** outputs, int32_t nFrames)
{
  Process(inputs, outputs, nFrames);
}
