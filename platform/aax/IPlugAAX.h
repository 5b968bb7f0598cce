#pragma once
// AAX format base of the plug-in class: the effect's parameter object and
// render path as an AAX host drives them. Host-visible parameters are the
// plug-in's, identified "1".."N" (index + 1), plus the host's master bypass;
// the saved state is one chunk under the plug-in's unique ID.

#include <atomic>
#include <memory>
#include <string>

#include "../core/IPlugAPIBase.h"
#include "../core/IPlugProcessor.h"
#include "AAXInterface.h"

class IPlugAAX : public IPlugAPIBase, public IPlugProcessor
{
public:
  // info.mAAXContext may carry the host's aax::IController.
  IPlugAAX(const InstanceInfo& info, const Config& config);
  ~IPlugAAX() override;

  // Effect initialisation: the host's parameter view takes the current
  // values; the host's sample rate is stored and the processor reset.
  int32_t Initialize(aax::IController* pController);

  // Parameters, by the host's identifiers.
  int32_t GetNumberOfParameters(int32_t* pNum) const;
  int32_t GetMasterBypassParameter(std::string* pID) const;
  int32_t GetParameterIDFromIndex(int32_t index, std::string* pID) const;
  int32_t GetParameterName(const char* id, std::string* pName) const;
  int32_t GetParameterNumberOfSteps(const char* id, int32_t* pSteps) const;
  int32_t GetParameterDefaultNormalizedValue(const char* id, double* pValue) const;
  int32_t GetParameterNormalizedValue(const char* id, double* pValue) const;
  int32_t GetParameterValueString(const char* id, double normalized, std::string* pText) const;
  // Host update: stored, then OnParamChange on the calling thread. A NaN is
  // ignored, anything else clamped to 0..1.
  int32_t UpdateParameterNormalizedValue(const char* id, double normalized);

  // Saved state: one chunk, index 0, ID = the plug-in's unique ID.
  int32_t GetNumberOfChunks(int32_t* pNum) const;
  int32_t GetChunkIDFromIndex(int32_t index, uint32_t* pChunkID) const;
  int32_t GetChunkSize(uint32_t chunkID, uint32_t* pSize) const;
  int32_t GetChunk(uint32_t chunkID, aax::PlugInChunk* pChunk) const;
  int32_t SetChunk(uint32_t chunkID, const aax::PlugInChunk* pChunk);
  // Changes of state the host has not made itself (restores), for its compare light.
  int32_t GetNumberOfChanges(int32_t* pNum) const;

  // Render call of the audio thread: nChannels in and out (the component's
  // stem width). A buffer longer than the block size sets the block size to it
  // and resets the processor first; with the master bypass on, the inputs go
  // through delayed by the latency.
  void RenderAudio(const float* const* inputs, int nInputs, float* const* outputs, int nOutputs, int nFrames);
  int GetSignalLatency() const { return mSignalLatency.load(std::memory_order_relaxed); }
  bool GetMasterBypass() const { return mMasterBypass.load(std::memory_order_relaxed); }

  // Editor edits -> host automation.
  void BeginInformHostOfParamChange(int paramIdx) override;
  void InformHostOfParamChange(int paramIdx, double normalizedValue) override;
  void EndInformHostOfParamChange(int paramIdx) override;

  // Render buffers longer than this are split rather than grown into.
  static constexpr int kMaxBlockSize = 8192;

protected:
  void OnLatencyChanged(int samples) override;
  void InformHostOfLatencyChange() override;

private:
  // Index of a host identifier: 0..N-1 for "1".."N", N for the master bypass,
  // -1 for anything else.
  int IndexFromID(const char* id) const;
  static std::string IDFromIndex(int paramIdx);
  int MasterBypassIdx() const { return NParams(); }

  aax::IController* mController = nullptr;
  // The host's view of every parameter, normalised; the last is the master bypass.
  std::unique_ptr<std::atomic<double>[]> mHostValues;
  std::atomic<bool> mMasterBypass{false};
  std::atomic<bool> mInitialized{false};
  std::atomic<int> mSignalLatency{0};
  std::atomic<int> mNumChanges{0};
};
