#pragma once
// VST3 format base of the plug-in class: one object that is at once the
// component, the audio processor, the edit controller and the unit info of
// the VST3 interface ("single component"). The factory (VST3Factory.cpp)
// creates it through MakePlug.
//
// Threads: process() runs on the host's audio thread; everything else on the
// host's main thread. Values read across the two are relaxed atomics. A
// set-up call (setupProcessing, setActive, setProcessing) waits for a running
// process(); a process() that meets a set-up outputs silence (the platform's
// SetUpScope and ProcessScope).

#include <atomic>
#include <memory>
#include <vector>

#include "../core/IPlugAPIBase.h"
#include "../core/IPlugProcessor.h"
#include "VST3Controller.h"
#include "VST3View.h"

// Host-visible identifiers of the parameters the adapter adds.
constexpr vst3::ParamID kVST3BypassParamID = 65536;
constexpr vst3::ParamID kVST3PresetParamID = 65537;
// The one program list ("Factory Presets") shares the preset parameter's ID.
constexpr vst3::ProgramListID kVST3PresetListID = static_cast<vst3::ProgramListID>(kVST3PresetParamID);
// Internal buffers are sized for at most this many frames; longer host blocks
// are processed in pieces.
constexpr int kVST3MaxInternalBlock = 8192;
// A host stream longer than this is not read further by setState.
constexpr int kVST3MaxStateBytes = 1 << 20;

class IPlugVST3;

// The editor view that createView("editor") returns, owned by the caller
// (one reference): the X11 view (VST3EditorView.cpp). A build without
// graphics (NO_IGRAPHICS) has neither the view nor this function.
vst3::IPlugView* MakeVST3EditorView(IPlugVST3& plug);

namespace vst3detail
{
// IComponent and IEditController both declare setState/getState with the same
// signature. These two shims give each its own implementation in one object.
struct ComponentShim : vst3::IComponent
{
  vst3::tresult setState(vst3::IBStream* state) final { return SetComponentState(state); }
  vst3::tresult getState(vst3::IBStream* state) final { return GetComponentState(state); }
  virtual vst3::tresult SetComponentState(vst3::IBStream* state) = 0;
  virtual vst3::tresult GetComponentState(vst3::IBStream* state) = 0;
};

struct ControllerShim : vst3::IEditController
{
  vst3::tresult setState(vst3::IBStream* state) final { return SetControllerState(state); }
  vst3::tresult getState(vst3::IBStream* state) final { return GetControllerState(state); }
  virtual vst3::tresult SetControllerState(vst3::IBStream* state) = 0;
  virtual vst3::tresult GetControllerState(vst3::IBStream* state) = 0;
};
} // namespace vst3detail

class IPlugVST3 : public IPlugAPIBase,
                  public IPlugProcessor,
                  public vst3detail::ComponentShim,
                  public vst3::IAudioProcessor,
                  public vst3detail::ControllerShim,
                  public vst3::IUnitInfo
{
public:
  IPlugVST3(const InstanceInfo& info, const Config& config);
  ~IPlugVST3() override;

  // ---- FUnknown (one implementation for every interface) ---------------
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override;
  vst3::uint32 release() override;

  // ---- IPluginBase: shared by the component and controller roles -------
  vst3::tresult initialize(vst3::FUnknown* context) override;
  vst3::tresult terminate() override;

  // ---- IComponent -------------------------------------------------------
  vst3::tresult getControllerClassId(vst3::TUID classId) override;
  vst3::tresult setIoMode(vst3::IoMode mode) override;
  vst3::int32 getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
  vst3::tresult getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                           vst3::BusInfo& bus) override;
  vst3::tresult getRoutingInfo(vst3::RoutingInfo& inInfo, vst3::RoutingInfo& outInfo) override;
  vst3::tresult activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                            vst3::TBool state) override;
  vst3::tresult setActive(vst3::TBool state) override;
  vst3::tresult SetComponentState(vst3::IBStream* state) override;
  vst3::tresult GetComponentState(vst3::IBStream* state) override;

  // ---- IAudioProcessor ----------------------------------------------------
  vst3::tresult setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                   vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
  vst3::tresult getBusArrangement(vst3::BusDirection dir, vst3::int32 index, vst3::SpeakerArrangement& arr) override;
  vst3::tresult canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
  vst3::uint32 getLatencySamples() override;
  vst3::tresult setupProcessing(vst3::ProcessSetup& setup) override;
  vst3::tresult setProcessing(vst3::TBool state) override;
  vst3::tresult process(vst3::ProcessData& data) override;
  vst3::uint32 getTailSamples() override;

  // ---- IEditController ------------------------------------------------------
  vst3::tresult setComponentState(vst3::IBStream* state) override;
  vst3::tresult SetControllerState(vst3::IBStream* state) override;
  vst3::tresult GetControllerState(vst3::IBStream* state) override;
  vst3::int32 getParameterCount() override;
  vst3::tresult getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo& info) override;
  vst3::tresult getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                      vst3::String128 string) override;
  vst3::tresult getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                      vst3::ParamValue& valueNormalized) override;
  vst3::ParamValue normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
  vst3::ParamValue plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
  vst3::ParamValue getParamNormalized(vst3::ParamID id) override;
  vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
  vst3::tresult setComponentHandler(vst3::IComponentHandler* handler) override;
  vst3::IPlugView* createView(vst3::FIDString name) override;

  // ---- IUnitInfo --------------------------------------------------------------
  vst3::int32 getUnitCount() override;
  vst3::tresult getUnitInfo(vst3::int32 unitIndex, vst3::UnitInfo& info) override;
  vst3::int32 getProgramListCount() override;
  vst3::tresult getProgramListInfo(vst3::int32 listIndex, vst3::ProgramListInfo& info) override;
  vst3::tresult getProgramName(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::String128 name) override;
  vst3::tresult getProgramInfo(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::CString attributeId,
                               vst3::String128 attributeValue) override;
  vst3::tresult hasProgramPitchNames(vst3::ProgramListID listId, vst3::int32 programIndex) override;
  vst3::tresult getProgramPitchName(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::int16 midiPitch,
                                    vst3::String128 name) override;
  vst3::UnitID getSelectedUnit() override;
  vst3::tresult selectUnit(vst3::UnitID unitId) override;
  vst3::tresult getUnitByBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 busIndex, vst3::int32 channel,
                             vst3::UnitID& unitId) override;
  vst3::tresult setUnitProgramData(vst3::int32 listOrUnitId, vst3::int32 programIndex, vst3::IBStream* data) override;

  // ---- platform side ------------------------------------------------------------
  void BeginInformHostOfParamChange(int paramIdx) override;
  void InformHostOfParamChange(int paramIdx, double normalizedValue) override;
  void EndInformHostOfParamChange(int paramIdx) override;

  vst3::FUnknown* GetHostContext() const { return mHostContext; }
  vst3::IComponentHandler* GetComponentHandler() const { return mComponentHandler; }
  // The host bypass as the host last set it (parameter or state).
  bool IsHostBypassed() const { return mHostBypass.load(std::memory_order_relaxed); }

protected:
  void InformHostOfLatencyChange() override;

private:
  void ProcessParameterChanges(vst3::IParameterChanges* changes);
  void SilenceOutputs(vst3::ProcessData& data) const;
  // Controller-side values follow the processor's parameters (after a restore).
  void SyncControllerValues();
  void SetControllerValue(vst3::ParamID id, double normalized);
  double GetControllerValue(vst3::ParamID id) const;
  // Index of the controller-side slot for a host ID, or -1.
  int ControllerSlot(vst3::ParamID id) const;
  void SelectPreset(double normalized);

  std::atomic<vst3::uint32> mRefCount{1};
  vst3::FUnknown* mHostContext = nullptr;
  vst3::IComponentHandler* mComponentHandler = nullptr;
  bool mInitialized = false;

  // Controller-side normalised values: the plug-in's parameters, then Bypass and Preset.
  std::unique_ptr<std::atomic<double>[]> mControllerValues;

  std::atomic<bool> mHostBypass{false};
  std::atomic<bool> mActive{false};
  // Main-thread bus layout, indexed by vst3::kInput / vst3::kOutput.
  vst3::SpeakerArrangement mBusArrangement[2];
  int mBusChannels[2];
};
