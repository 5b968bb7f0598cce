// The edit-controller and unit-info roles of the VST3 adapter: parameter
// descriptions and conversions, the controller-side values the host reads,
// editor edits sent to the host, and the one program list.
//
// The controller keeps its own normalised value of every host-visible
// parameter. The host's queries are answered from these; they follow host
// settings, editor edits, the block's parameter changes and restores.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "IPlugVST3.h"
#include "VST3Util.h"

using namespace vst3;

namespace
{
// Capacity, in UTF-16 units, handed to every UTF-8/UTF-16 conversion here, both for info fields
// and for String128 buffers.
constexpr int kStringSize = 128;
// Index 1 is used for normalised values of 0.5 and above. getParamValueByString matches these
// texts without regard to case.
const char* const kBypassTexts[2] = {"off", "on"};
} // namespace

// Maps a host ParamID to a slot in mControllerValues, so the array needs NParams()+2 slots. With 5
// plug-in parameters, ids 0..4 map to themselves, bypass maps to 5 and preset to 6; any other id
// gives -1.
int IPlugVST3::ControllerSlot(ParamID id) const
{
  if (id < static_cast<ParamID>(NParams())) return static_cast<int>(id);
  if (id == kVST3BypassParamID) return NParams();
  if (id == kVST3PresetParamID) return NParams() + 1;
  return -1;
}

// Stores for unknown ids are dropped. Relaxed atomics make each slot readable whole from any
// thread, but they give no ordering with other state.
void IPlugVST3::SetControllerValue(ParamID id, double normalized)
{
  const int slot = ControllerSlot(id);
  if (slot >= 0) mControllerValues[slot].store(normalized, std::memory_order_relaxed);
}

// Unknown ids read as 0.0.
double IPlugVST3::GetControllerValue(ParamID id) const
{
  const int slot = ControllerSlot(id);
  return slot >= 0 ? mControllerValues[slot].load(std::memory_order_relaxed) : 0.0;
}

// Leaves the preset slot as it is, so it keeps whatever was last set.
void IPlugVST3::SyncControllerValues()
{
  for (int i = 0; i < NParams(); ++i) SetControllerValue(static_cast<ParamID>(i), GetParam(i)->GetNormalized());
  SetControllerValue(kVST3BypassParamID, mHostBypass.load(std::memory_order_relaxed) ? 1.0 : 0.0);
}

namespace
{
// Rounds to the nearest of nPresets-1 steps. For example, with 4 presets, 0.5 gives 0.5*3 = 1.5,
// which lround makes 2. Zero or one preset always gives 0.
int PresetIndex(double normalized, int nPresets)
{
  if (nPresets <= 1) return 0;
  return static_cast<int>(std::lround(std::clamp(normalized, 0.0, 1.0) * (nPresets - 1)));
}
} // namespace

// If the recall fails, neither the controller values nor the host are touched. The sync must come
// before the restart so that the host rereads fresh values.
void IPlugVST3::SelectPreset(double normalized)
{
  if (!RestorePreset(PresetIndex(normalized, NPresets()))) return;
  SyncControllerValues();
  // The host's view of every parameter is now stale.
  if (mComponentHandler) mComponentHandler->restartComponent(kParamValuesChanged);
}

// ---- IEditController -----------------------------------------------------------------

tresult IPlugVST3::setComponentState(IBStream*)
{
  // The component is this object and has already restored the state: the
  // controller only catches up with it.
  SyncControllerValues();
  return kResultOk;
}

// Everything lives in the component state; the controller keeps nothing of its own.
tresult IPlugVST3::SetControllerState(IBStream*) { return kResultOk; }
tresult IPlugVST3::GetControllerState(IBStream*) { return kResultOk; }

// The two extra entries are bypass at index NParams() and preset at NParams()+1, in the same order
// that ControllerSlot uses.
int32 IPlugVST3::getParameterCount() { return NParams() + 2; }

tresult IPlugVST3::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
  // Zeroed first, so fields a branch does not set stay empty or 0, such as the units and the
  // default of bypass and preset.
  std::memset(&info, 0, sizeof(info));
  info.unitId = kRootUnitId;
  if (paramIndex >= 0 && paramIndex < NParams())
  {
    const IParam* pParam = GetParam(paramIndex);
    info.id = static_cast<ParamID>(paramIndex);
    Utf8ToUtf16(pParam->GetName(), info.title, kStringSize);
    Utf8ToUtf16(pParam->GetName(), info.shortTitle, kStringSize);
    Utf8ToUtf16(pParam->GetLabel(), info.units, kStringSize);
    // A stepped parameter gets range/step steps, rounded; for example, range 10 with step 0.5
    // gives 20. Continuous parameters report 0 steps.
    const bool stepped = pParam->Stepped() && pParam->GetStep() > 0.0;
    info.stepCount = stepped ? static_cast<int32>(std::lround(pParam->GetRange() / pParam->GetStep())) : 0;
    info.defaultNormalizedValue = pParam->GetDefault(true);
    if (pParam->GetCanAutomate()) info.flags |= ParameterInfo::kCanAutomate;
    // Shown as a list only when the values are stepped and have display texts.
    if (stepped && pParam->NDisplayTexts() > 0) info.flags |= ParameterInfo::kIsList;
    return kResultOk;
  }
  if (paramIndex == NParams())
  {
    info.id = kVST3BypassParamID;
    Utf8ToUtf16("Bypass", info.title, kStringSize);
    Utf8ToUtf16("Bypass", info.shortTitle, kStringSize);
    // One step means two states; the default stays 0 (off) from the memset.
    info.stepCount = 1;
    info.flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass | ParameterInfo::kIsList;
    return kResultOk;
  }
  if (paramIndex == NParams() + 1)
  {
    info.id = kVST3PresetParamID;
    Utf8ToUtf16("Preset", info.title, kStringSize);
    Utf8ToUtf16("Preset", info.shortTitle, kStringSize);
    // N presets give N-1 steps; with no presets, 0.
    info.stepCount = std::max(NPresets() - 1, 0);
    info.flags = ParameterInfo::kIsProgramChange | ParameterInfo::kIsList;
    return kResultOk;
  }
  return kInvalidArgument;
}

tresult IPlugVST3::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
  // Non-finite values are rejected; finite ones outside 0..1 are clamped.
  if (!string || !std::isfinite(valueNormalized)) return kInvalidArgument;
  const double v = std::clamp(valueNormalized, 0.0, 1.0);
  std::string text;
  if (const IParam* pParam = id < static_cast<ParamID>(NParams()) ? GetParam(static_cast<int>(id)) : nullptr)
    pParam->GetDisplay(v, true, text);
  else if (id == kVST3BypassParamID)
    text = kBypassTexts[v >= 0.5 ? 1 : 0];
  else if (id == kVST3PresetParamID && NPresets() > 0)
    text = GetPresetName(PresetIndex(v, NPresets()));
  else
    return kInvalidArgument;
  Utf8ToUtf16(text.c_str(), string, kStringSize);
  return kResultOk;
}

tresult IPlugVST3::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
  if (!string) return kInvalidArgument;
  const std::string text = Utf16ToUtf8(string, kStringSize);
  if (const IParam* pParam = id < static_cast<ParamID>(NParams()) ? GetParam(static_cast<int>(id)) : nullptr)
  {
    // There is no failure path here: whatever StringToValue returns is normalised and reported as
    // success.
    valueNormalized = pParam->ToNormalized(pParam->StringToValue(text.c_str()));
    return kResultOk;
  }
  if (id == kVST3BypassParamID)
  {
    // Named states are tried first, then a number with a 0.5 threshold. For example, "ON" gives
    // 1.0, "0.7" gives 1.0 and "abc" gives kResultFalse.
    for (int i = 0; i < 2; ++i)
      if (strcasecmp(text.c_str(), kBypassTexts[i]) == 0)
      {
        valueNormalized = i;
        return kResultOk;
      }
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // If end has not moved, no number was parsed; ERANGE means the number overflowed.
    if (end == text.c_str() || errno == ERANGE || !std::isfinite(v)) return kResultFalse;
    valueNormalized = v >= 0.5 ? 1.0 : 0.0;
    return kResultOk;
  }
  if (id == kVST3PresetParamID)
  {
    // Exact, case-sensitive match, and the first of any duplicate names wins. Index i maps to
    // i/(N-1); for example, index 2 of 4 presets gives 2/3.
    for (int i = 0; i < NPresets(); ++i)
      if (text == GetPresetName(i))
      {
        valueNormalized = NPresets() > 1 ? static_cast<double>(i) / (NPresets() - 1) : 0.0;
        return kResultOk;
      }
    return kResultFalse;
  }
  return kInvalidArgument;
}

// Conversions of a non-finite input answer with the parameter's current value.
ParamValue IPlugVST3::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
  // An unknown id falls back to 0.0.
  if (!std::isfinite(valueNormalized)) valueNormalized = GetControllerValue(id);
  if (const IParam* pParam = id < static_cast<ParamID>(NParams()) ? GetParam(static_cast<int>(id)) : nullptr)
    return pParam->FromNormalized(valueNormalized);
  if (id == kVST3BypassParamID) return valueNormalized >= 0.5 ? 1.0 : 0.0;
  // The plain value of the preset parameter is the preset index.
  if (id == kVST3PresetParamID) return PresetIndex(valueNormalized, NPresets());
  return valueNormalized;
}

ParamValue IPlugVST3::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
  if (!std::isfinite(plainValue)) return GetControllerValue(id);
  if (const IParam* pParam = id < static_cast<ParamID>(NParams()) ? GetParam(static_cast<int>(id)) : nullptr)
    return pParam->ToNormalized(plainValue);
  if (id == kVST3BypassParamID) return plainValue >= 0.5 ? 1.0 : 0.0;
  if (id == kVST3PresetParamID)
    return NPresets() > 1 ? std::clamp(std::round(plainValue) / (NPresets() - 1), 0.0, 1.0) : 0.0;
  return plainValue;
}

// Read from the controller slot, not from the parameter itself.
ParamValue IPlugVST3::getParamNormalized(ParamID id) { return GetControllerValue(id); }

tresult IPlugVST3::setParamNormalized(ParamID id, ParamValue value)
{
  // Unknown ids are rejected before any clamping.
  if (!std::isfinite(value) || ControllerSlot(id) < 0) return kInvalidArgument;
  value = std::clamp(value, 0.0, 1.0);
  if (const IParam* pParam = id < static_cast<ParamID>(NParams()) ? GetParam(static_cast<int>(id)) : nullptr)
  {
    // The processor gets the value with the next block; here only the
    // controller and the editor follow.
    const double snapped = pParam->ToNormalized(pParam->FromNormalized(value));
    SetControllerValue(id, snapped);
    SendParameterValueFromDelegate(static_cast<int>(id), snapped, true);
  }
  else if (id == kVST3BypassParamID)
  {
    // Only the controller value changes. mHostBypass changes through the block's parameter changes
    // or a state restore.
    SetControllerValue(id, value >= 0.5 ? 1.0 : 0.0);
  }
  else
  {
    // Stored before the recall, because SyncControllerValues does not write the preset slot.
    SetControllerValue(id, value);
    SelectPreset(value);
  }
  return kResultOk;
}

tresult IPlugVST3::setComponentHandler(IComponentHandler* handler)
{
  // The new handler is referenced before the old one is released; passing null just drops the
  // current one.
  if (handler == mComponentHandler) return kResultOk;
  if (handler) handler->addRef();
  if (mComponentHandler) mComponentHandler->release();
  mComponentHandler = handler;
  return kResultOk;
}

IPlugView* IPlugVST3::createView(FIDString name)
{
  // A view is given only for the editor view type and only when the plug-in has a UI.
  if (!name || std::strcmp(name, kEditorViewType) != 0 || !HasUI()) return nullptr;
#if defined(NO_IGRAPHICS)
  return nullptr;
#else
  return MakeVST3EditorView(*this);
#endif
}

// ---- editor edits -> host ----------------------------------------------------------------

void IPlugVST3::BeginInformHostOfParamChange(int paramIdx)
{
  // beginEdit and endEdit are sent only for a valid index and only while a handler is set.
  if (mComponentHandler && GetParam(paramIdx)) mComponentHandler->beginEdit(static_cast<ParamID>(paramIdx));
}

void IPlugVST3::InformHostOfParamChange(int paramIdx, double)
{
  const IParam* pParam = GetParam(paramIdx);
  if (!pParam) return;
  // The parameter has been stored already: send what it holds (snapped and clamped).
  const double normalized = pParam->GetNormalized();
  // The controller value is updated even when no handler is set.
  SetControllerValue(static_cast<ParamID>(paramIdx), normalized);
  if (mComponentHandler) mComponentHandler->performEdit(static_cast<ParamID>(paramIdx), normalized);
}

void IPlugVST3::EndInformHostOfParamChange(int paramIdx)
{
  if (mComponentHandler && GetParam(paramIdx)) mComponentHandler->endEdit(static_cast<ParamID>(paramIdx));
}

// ---- IUnitInfo: one root unit, one program list ----------------------------------------------

int32 IPlugVST3::getUnitCount() { return 1; }

tresult IPlugVST3::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
  // There is only unit index 0.
  if (unitIndex != 0) return kInvalidArgument;
  std::memset(&info, 0, sizeof(info));
  info.id = kRootUnitId;
  info.parentUnitId = kNoParentUnitId;
  Utf8ToUtf16("Root", info.name, kStringSize);
  // The unit carries the program list only when presets exist, in line with getProgramListCount.
  info.programListId = NPresets() > 0 ? kVST3PresetListID : kNoProgramListId;
  return kResultOk;
}

int32 IPlugVST3::getProgramListCount() { return NPresets() > 0 ? 1 : 0; }

tresult IPlugVST3::getProgramListInfo(int32 listIndex, ProgramListInfo& info)
{
  if (listIndex != 0 || NPresets() <= 0) return kInvalidArgument;
  std::memset(&info, 0, sizeof(info));
  info.id = kVST3PresetListID;
  Utf8ToUtf16("Factory Presets", info.name, kStringSize);
  info.programCount = NPresets();
  return kResultOk;
}

tresult IPlugVST3::getProgramName(ProgramListID listId, int32 programIndex, String128 name)
{
  // Only the single preset list is accepted, with an index from 0 to NPresets()-1.
  if (listId != kVST3PresetListID || programIndex < 0 || programIndex >= NPresets() || !name) return kInvalidArgument;
  Utf8ToUtf16(GetPresetName(programIndex), name, kStringSize);
  return kResultOk;
}

tresult IPlugVST3::getProgramInfo(ProgramListID, int32, CString, String128) { return kNotImplemented; }

tresult IPlugVST3::hasProgramPitchNames(ProgramListID, int32) { return kResultFalse; }

tresult IPlugVST3::getProgramPitchName(ProgramListID, int32, int16, String128) { return kResultFalse; }

UnitID IPlugVST3::getSelectedUnit() { return kRootUnitId; }

tresult IPlugVST3::selectUnit(UnitID unitId) { return unitId == kRootUnitId ? kResultOk : kInvalidArgument; }

// Only audio bus 0 maps to the root unit; direction and channel are ignored.
tresult IPlugVST3::getUnitByBus(MediaType type, BusDirection, int32 busIndex, int32, UnitID& unitId)
{
  if (type != kAudio || busIndex != 0) return kInvalidArgument;
  unitId = kRootUnitId;
  return kResultOk;
}

tresult IPlugVST3::setUnitProgramData(int32, int32, IBStream*) { return kNotImplemented; }
