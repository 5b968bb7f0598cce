// The audio thread's side of the VST3 adapter: the block's parameter changes,
// the host's buffers and the host bypass. Allocates nothing, locks nothing.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "IPlugVST3.h"

using namespace vst3;

tresult IPlugVST3::process(ProcessData& data)
{
  if (data.numSamples < 0) return kInvalidArgument;
  const bool doubles = data.symbolicSampleSize == kSample64;
  if (!doubles && data.symbolicSampleSize != kSample32) return kInvalidArgument;

  ProcessScope processing(*this);
  // Not activated, or being set up on another thread right now: no
  // processing state to use, and no waiting for it.
  if (!processing || !mActive.load(std::memory_order_relaxed))
  {
    SilenceOutputs(data);
    return kResultFalse;
  }
  if (data.numInputs < 0 || data.numInputs > 1 || data.numOutputs < 0 || data.numOutputs > 1 ||
      (data.numInputs > 0 && !data.inputs) || (data.numOutputs > 0 && !data.outputs))
  {
    SilenceOutputs(data);
    return kInvalidArgument;
  }

  ProcessParameterChanges(data.inputParameterChanges);
  const bool bypassed = mHostBypass.load(std::memory_order_relaxed);
  if (bypassed != GetBypassed()) SetBypassed(bypassed);
  if (data.numSamples == 0)
  {
    // A parameter flush. The plug-in still sees the call (its end-of-block
    // work runs), with the channel connections of the last real block.
    if (!bypassed)
    {
      AttachBuffers(::kInput, 0, static_cast<double**>(nullptr));
      AttachBuffers(::kOutput, 0, static_cast<double**>(nullptr));
      ProcessBuffers(0.0, 0);
    }
    return kResultOk;
  }

  AudioBusBuffers* pIn = data.numInputs > 0 ? &data.inputs[0] : nullptr;
  AudioBusBuffers* pOut = data.numOutputs > 0 ? &data.outputs[0] : nullptr;
  // A bus without a channel array counts as no channels; channels past the
  // widest layout are not ours and are cleared.
  const int nIn = pIn && pIn->channelBuffers32 ? std::clamp(pIn->numChannels, 0, kMaxNChannels) : 0;
  const int nOut = pOut && pOut->channelBuffers32 ? std::clamp(pOut->numChannels, 0, kMaxNChannels) : 0;
  SetChannelConnections(::kInput, nIn);
  SetChannelConnections(::kOutput, nOut);

  const int n = data.numSamples;
  // The host's buffers as they are, in either precision: the platform hands a
  // float block to the plug-in's single-precision entry (or converts).
  if (doubles)
  {
    AttachBuffers(::kInput, nIn, pIn ? pIn->channelBuffers64 : nullptr);
    AttachBuffers(::kOutput, nOut, pOut ? pOut->channelBuffers64 : nullptr);
  }
  else
  {
    AttachBuffers(::kInput, nIn, pIn ? pIn->channelBuffers32 : nullptr);
    AttachBuffers(::kOutput, nOut, pOut ? pOut->channelBuffers32 : nullptr);
  }
  // Host bypass: straight through the platform's latency delay.
  if (bypassed)
    doubles ? PassThroughBuffers(0.0, n) : PassThroughBuffers(0.f, n);
  else
    doubles ? ProcessBuffers(0.0, n) : ProcessBuffers(0.f, n);

  if (pOut && pOut->channelBuffers32)
  {
    for (int c = kMaxNChannels; c < pOut->numChannels; ++c)
    {
      void* p = doubles ? static_cast<void*>(pOut->channelBuffers64[c]) : static_cast<void*>(pOut->channelBuffers32[c]);
      if (p) std::memset(p, 0, static_cast<size_t>(n) * (doubles ? sizeof(double) : sizeof(float)));
    }
    pOut->silenceFlags = 0;
  }
  return kResultOk;
}

// Only the last point of each queue counts: the block is processed with the
// value the parameter has at its end. Non-finite values are dropped; values
// outside 0..1 are clamped.
void IPlugVST3::ProcessParameterChanges(IParameterChanges* changes)
{
  if (!changes) return;
  const int32 nQueues = changes->getParameterCount();
  for (int32 q = 0; q < nQueues; ++q)
  {
    IParamValueQueue* queue = changes->getParameterData(q);
    if (!queue) continue;
    const int32 nPoints = queue->getPointCount();
    if (nPoints <= 0) continue;
    int32 offset = 0;
    ParamValue value = 0.0;
    if (queue->getPoint(nPoints - 1, offset, value) != kResultOk || !std::isfinite(value)) continue;
    value = std::clamp(value, 0.0, 1.0);

    const ParamID id = queue->getParameterId();
    if (id < static_cast<ParamID>(NParams()))
    {
      const int idx = static_cast<int>(id);
      IParam* pParam = GetParam(idx);
      pParam->SetNormalized(value);
      SetControllerValue(id, pParam->GetNormalized());
      OnParamChange(idx, kSourceHost, offset);
      // The editor's value texts read the parameter: redraw them at the next tick.
      QueueParamChangeForUI(idx);
    }
    else if (id == kVST3BypassParamID)
    {
      const bool on = value >= 0.5;
      mHostBypass.store(on, std::memory_order_relaxed);
      SetControllerValue(id, on ? 1.0 : 0.0);
    }
    else if (id == kVST3PresetParamID)
    {
      // Recalling a preset rewrites every parameter and the editor: that is
      // main-thread work, done when the host sets the value on the controller.
      SetControllerValue(id, value);
    }
  }
}

void IPlugVST3::SilenceOutputs(ProcessData& data) const
{
  if (data.numSamples <= 0 || data.numOutputs <= 0 || !data.outputs) return;
  const bool doubles = data.symbolicSampleSize == kSample64;
  if (!doubles && data.symbolicSampleSize != kSample32) return;
  const size_t bytes = static_cast<size_t>(data.numSamples) * (doubles ? sizeof(double) : sizeof(float));
  for (int32 b = 0; b < data.numOutputs; ++b)
  {
    AudioBusBuffers& bus = data.outputs[b];
    if (!bus.channelBuffers32) continue;
    for (int32 c = 0; c < bus.numChannels; ++c)
    {
      void* p = doubles ? static_cast<void*>(bus.channelBuffers64[c]) : static_cast<void*>(bus.channelBuffers32[c]);
      if (p) std::memset(p, 0, bytes);
    }
    const int32 n = bus.numChannels;
    bus.silenceFlags = n <= 0 ? 0 : n >= 64 ? ~uint64(0) : (uint64(1) << n) - 1;
  }
}
