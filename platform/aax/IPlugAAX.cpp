/*
 * Adapts the plug-in to an AAX host. Host parameter IDs are turned into indices, and both host
 * updates and editor edits pass through mHostValues, an atomic array holding the host-facing
 * normalised value of each parameter with the master bypass in an extra last slot. Saved state
 * travels as a single chunk keyed by the unique ID and produced by SerializeState. RenderAudio
 * outputs silence until Initialize has set mInitialized, and also while a set-up scope holds the
 * processor.
 */
#include "IPlugAAX.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace aax;

namespace
{
// The master bypass shows "bypass" for off and "on" for on, as AAX hosts expect.
const char* MasterBypassText(double normalized) { return normalized >= 0.5 ? "on" : "bypass"; }
} // namespace

IPlugAAX::IPlugAAX(const InstanceInfo& info, const Config& config)
    : IPlugAPIBase(config, kAPIAAX), IPlugProcessor(config, kAPIAAX),
      mController(static_cast<IController*>(info.mAAXContext))
{
  // One slot per parameter plus one for the master bypass; a negative count is treated as zero so
  // the bypass slot still exists.
  const size_t n = static_cast<size_t>(std::max(NParams(), 0));
  mHostValues.reset(new std::atomic<double>[n + 1]);
  for (size_t i = 0; i <= n; ++i) mHostValues[i].store(0.0, std::memory_order_relaxed);
}

IPlugAAX::~IPlugAAX() = default;

int32_t IPlugAAX::Initialize(IController* pController)
{
  // A null controller keeps the one taken from info.mAAXContext in the constructor.
  if (pController) mController = pController;
  for (int i = 0; i < NParams(); ++i) mHostValues[i].store(GetParam(i)->GetNormalized(), std::memory_order_relaxed);
  mHostValues[MasterBypassIdx()].store(GetMasterBypass() ? 1.0 : 0.0, std::memory_order_relaxed);

  // A rate the processor cannot use leaves the one it has.
  const float rate = mController ? mController->GetSampleRate() : static_cast<float>(GetSampleRate());
  // A host may initialise again while its render thread runs: the set-up
  // waits for a running render call, and render calls meanwhile are silent.
  SetUpScope setUp(*this);
  // A zero, negative, NaN or infinite host rate is ignored, leaving the processor's current rate.
  if (std::isfinite(rate) && rate > 0.f) SetSampleRate(static_cast<double>(rate));
  OnReset();
  // Set only after the reset, so RenderAudio does not process before a sample rate and reset have
  // been applied.
  mInitialized.store(true, std::memory_order_relaxed);
  return kSuccess;
}

// ---- parameters ------------------------------------------------------------

int IPlugAAX::IndexFromID(const char* id) const
{
  if (!id) return -1;
  if (!std::strcmp(id, kMasterBypassID)) return MasterBypassIdx();
  // Plain decimal "1".."N": no sign, no leading zero, nothing after the digits.
  if (id[0] < '1' || id[0] > '9') return -1;
  long value = 0;
  for (const char* p = id; *p; ++p)
  {
    // value is checked before each digit is added, so long inputs stop before they can overflow:
    // with N = 20, "205" returns -1 on its third digit.
    if (*p < '0' || *p > '9' || value > NParams()) return -1;
    value = value * 10 + (*p - '0');
  }
  // IDs are 1-based: with N = 20, "20" gives index 19 and "21" gives -1.
  return value <= NParams() ? static_cast<int>(value) - 1 : -1;
}

std::string IPlugAAX::IDFromIndex(int paramIdx) { return std::to_string(paramIdx + 1); }

int32_t IPlugAAX::GetNumberOfParameters(int32_t* pNum) const
{
  // The reported count includes the master bypass, one more than NParams.
  if (!pNum) return kErrorNullObject;
  *pNum = NParams() + 1;
  return kSuccess;
}

int32_t IPlugAAX::GetMasterBypassParameter(std::string* pID) const
{
  if (!pID) return kErrorNullObject;
  *pID = kMasterBypassID;
  return kSuccess;
}

int32_t IPlugAAX::GetParameterIDFromIndex(int32_t index, std::string* pID) const
{
  if (!pID) return kErrorNullObject;
  // Valid indices are 0..N, the last being the master bypass.
  if (index < 0 || index > MasterBypassIdx()) return kErrorInvalidParameterIndex;
  *pID = index == MasterBypassIdx() ? std::string(kMasterBypassID) : IDFromIndex(index);
  return kSuccess;
}

int32_t IPlugAAX::GetParameterName(const char* id, std::string* pName) const
{
  const int idx = IndexFromID(id);
  if (idx < 0) return kErrorInvalidParameterID;
  if (!pName) return kErrorNullObject;
  *pName = idx == MasterBypassIdx() ? kMasterBypassName : GetParam(idx)->GetName();
  return kSuccess;
}

int32_t IPlugAAX::GetParameterNumberOfSteps(const char* id, int32_t* pSteps) const
{
  const int idx = IndexFromID(id);
  if (idx < 0) return kErrorInvalidParameterID;
  if (!pSteps) return kErrorNullObject;
  // The bypass has two states; a stepped parameter has range / step + 1, so range 10 with step 0.5
  // gives 21; a continuous one reports 128.
  if (idx == MasterBypassIdx())
  {
    *pSteps = 2;
    return kSuccess;
  }
  // A stepped parameter has one state per step; a continuous one a fine grid.
  const IParam* pParam = GetParam(idx);
  *pSteps = pParam->Stepped() ? static_cast<int32_t>(std::lround(pParam->GetRange() / pParam->GetStep())) + 1 : 128;
  return kSuccess;
}

int32_t IPlugAAX::GetParameterDefaultNormalizedValue(const char* id, double* pValue) const
{
  const int idx = IndexFromID(id);
  if (idx < 0) return kErrorInvalidParameterID;
  if (!pValue) return kErrorNullObject;
  *pValue = idx == MasterBypassIdx() ? 0.0 : GetParam(idx)->GetDefault(true);
  return kSuccess;
}

int32_t IPlugAAX::GetParameterNormalizedValue(const char* id, double* pValue) const
{
  const int idx = IndexFromID(id);
  // Answers the host-facing copy, which follows both host updates and editor edits, not the
  // parameter object.
  if (idx < 0) return kErrorInvalidParameterID;
  if (!pValue) return kErrorNullObject;
  *pValue = mHostValues[idx].load(std::memory_order_relaxed);
  return kSuccess;
}

int32_t IPlugAAX::GetParameterValueString(const char* id, double normalized, std::string* pText) const
{
  const int idx = IndexFromID(id);
  if (idx < 0) return kErrorInvalidParameterID;
  if (!pText) return kErrorNullObject;
  // NaN displays as 0 and out-of-range values as the nearest end.
  if (std::isnan(normalized)) normalized = 0.0;
  normalized = std::clamp(normalized, 0.0, 1.0);
  if (idx == MasterBypassIdx())
    *pText = MasterBypassText(normalized);
  else
    GetParam(idx)->GetDisplay(normalized, true, *pText);
  return kSuccess;
}

int32_t IPlugAAX::UpdateParameterNormalizedValue(const char* id, double normalized)
{
  const int idx = IndexFromID(id);
  if (idx < 0) return kErrorInvalidParameterID;
  // NaN is dropped but still reported as success, so the host sees no error.
  if (std::isnan(normalized)) return kSuccess;
  normalized = std::clamp(normalized, 0.0, 1.0);
  mHostValues[idx].store(normalized, std::memory_order_relaxed);
  if (idx == MasterBypassIdx())
  {
    // The bypass is on from 0.5 upward; no OnParamChange or UI update is made for it.
    mMasterBypass.store(normalized >= 0.5, std::memory_order_relaxed);
    return kSuccess;
  }
  GetParam(idx)->SetNormalized(normalized);
  OnParamChange(idx, kSourceHost, -1);
  QueueParamChangeForUI(idx);
  return kSuccess;
}

void IPlugAAX::BeginInformHostOfParamChange(int paramIdx)
{
  if (mController && GetParam(paramIdx)) mController->TouchParameter(IDFromIndex(paramIdx).c_str());
}

void IPlugAAX::InformHostOfParamChange(int paramIdx, double normalizedValue)
{
  if (!GetParam(paramIdx)) return;
  // Stored before notifying the host, so a read of the value during that notification already
  // returns the new one.
  mHostValues[paramIdx].store(normalizedValue, std::memory_order_relaxed);
  if (mController) mController->SetParameterNormalizedValue(IDFromIndex(paramIdx).c_str(), normalizedValue);
}

void IPlugAAX::EndInformHostOfParamChange(int paramIdx)
{
  if (mController && GetParam(paramIdx)) mController->ReleaseParameter(IDFromIndex(paramIdx).c_str());
}

// ---- state -----------------------------------------------------------------

int32_t IPlugAAX::GetNumberOfChunks(int32_t* pNum) const
{
  if (!pNum) return kErrorNullObject;
  *pNum = 1;
  return kSuccess;
}

int32_t IPlugAAX::GetChunkIDFromIndex(int32_t index, uint32_t* pChunkID) const
{
  if (!pChunkID) return kErrorNullObject;
  // Only index 0 exists; any other index zeroes the output as well as failing.
  if (index != 0)
  {
    *pChunkID = 0;
    return kErrorInvalidChunkIndex;
  }
  *pChunkID = static_cast<uint32_t>(GetUniqueID());
  return kSuccess;
}

int32_t IPlugAAX::GetChunkSize(uint32_t chunkID, uint32_t* pSize) const
{
  if (!pSize) return kErrorNullObject;
  if (chunkID != static_cast<uint32_t>(GetUniqueID()))
  {
    *pSize = 0;
    return kErrorInvalidChunkID;
  }
  IByteChunk state;
  // The size is measured by serialising the full state, the same way GetChunk produces it.
  SerializeState(state);
  *pSize = static_cast<uint32_t>(state.Size());
  return kSuccess;
}

int32_t IPlugAAX::GetChunk(uint32_t chunkID, PlugInChunk* pChunk) const
{
  if (chunkID != static_cast<uint32_t>(GetUniqueID())) return kErrorInvalidChunkID;
  if (!pChunk) return kErrorNullObject;
  IByteChunk state;
  SerializeState(state);
  pChunk->mSize = state.Size();
  pChunk->mVersion = 1;
  pChunk->mChunkID = chunkID;
  // Copies mSize bytes after the 56-byte header into the host's record; of the header, only size,
  // version and chunk ID are written, the rest keep what the host put there.
  if (state.Size() > 0) std::memcpy(ChunkData(pChunk), state.GetData(), static_cast<size_t>(state.Size()));
  return kSuccess;
}

int32_t IPlugAAX::SetChunk(uint32_t chunkID, const PlugInChunk* pChunk)
{
  if (chunkID != static_cast<uint32_t>(GetUniqueID())) return kErrorInvalidChunkID;
  if (!pChunk) return kErrorNullObject;
  // Copied out first: the host's record is only borrowed for this call.
  IByteChunk state;
  // A negative size is read as zero bytes.
  state.PutBytes(ChunkData(pChunk), std::max(pChunk->mSize, 0));
  UnserializeState(state, 0);
  // The host's view follows the restored values.
  for (int i = 0; i < NParams(); ++i) mHostValues[i].store(GetParam(i)->GetNormalized(), std::memory_order_relaxed);
  // The refresh above covers the plug-in's parameters only; the master bypass slot and flag keep
  // their values.
  OnRestoreState();
  // GetNumberOfChanges reports this count, which only restores increase.
  mNumChanges.fetch_add(1, std::memory_order_relaxed);
  return kSuccess;
}

int32_t IPlugAAX::GetNumberOfChanges(int32_t* pNum) const
{
  if (!pNum) return kErrorNullObject;
  *pNum = mNumChanges.load(std::memory_order_relaxed);
  return kSuccess;
}

// ---- latency and rendering -------------------------------------------------

void IPlugAAX::OnLatencyChanged(int samples) { mSignalLatency.store(samples, std::memory_order_relaxed); }

void IPlugAAX::InformHostOfLatencyChange()
{
  // Reports the latency stored atomically by OnLatencyChanged, so it can be read from any thread.
  if (mController) mController->SetSignalLatency(GetSignalLatency());
}

void IPlugAAX::RenderAudio(const float* const* inputs, int nInputs, float* const* outputs, int nOutputs, int nFrames)
{
  if (!outputs || nFrames <= 0) return;
  // Channel counts are clamped to 0..kMaxNChannels; null inputs mean no input channels.
  nOutputs = std::clamp(nOutputs, 0, kMaxNChannels);
  nInputs = inputs ? std::clamp(nInputs, 0, kMaxNChannels) : 0;
  // The scope tests false while Initialize holds its set-up scope.
  ProcessScope processing(*this);
  if (!processing || !mInitialized.load(std::memory_order_relaxed))
  {
    // Not set up by the host yet, or being set up on another thread: silence.
    for (int c = 0; c < nOutputs; ++c)
      if (outputs[c]) std::fill(outputs[c], outputs[c] + nFrames, 0.f);
    return;
  }
  // Block size only grows, capped at kMaxBlockSize: with 512, a 1024-frame call sets 1024 and
  // resets; a 10000-frame call sets 8192, after which no call grows it.
  if (nFrames > GetBlockSize() && GetBlockSize() < kMaxBlockSize)
  {
    SetBlockSize(std::min(nFrames, kMaxBlockSize));
    OnReset();
  }
  SetChannelConnections(kInput, nInputs);
  SetChannelConnections(kOutput, nOutputs);
  // The processor's buffer interface is not const-qualified; inputs are only read.
  AttachBuffers(kInput, nInputs, const_cast<float**>(inputs));
  AttachBuffers(kOutput, nOutputs, const_cast<float**>(outputs));
  // The bypass flag is read once, so the state passed to SetBypassed and the branch taken agree
  // within the block.
  const bool bypassed = GetMasterBypass();
  SetBypassed(bypassed);
  if (bypassed)
    PassThroughBuffers(0.f, nFrames);
  else
    ProcessBuffers(0.f, nFrames);
}
