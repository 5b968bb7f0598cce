/*
 * Declares the controller half of the interface as pure virtual structs and plain records. The
 * host calls IEditController to read and change parameters, and the controller reports user edits
 * back through the IComponentHandler it receives in setComponentHandler. IUnitInfo groups
 * parameters into units and program lists. The static asserts fix each record's size, so any
 * layout change fails the build.
 */
#pragma once
// VST3 binary interface, controller side: parameters, the host's component
// handler, units and program lists.

#include "VST3Audio.h"

namespace vst3
{
using UnitID = int32;
using ProgramListID = int32;
using CString = const char8*;

// Filled by getParameterInfo. Each title is a 128-unit UTF-16 buffer; Utf8ToUtf16 with n = 128
// stores at most 127 units plus the terminator.
struct ParameterInfo
{
  // Bits are OR-ed into flags: kCanAutomate | kIsList gives 9, and kIsBypass is bit 16, 0x10000.
  enum EParameterFlags : int32
  {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16
  };
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  int32 stepCount;
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32 flags;
};

// A bit mask for IComponentHandler::restartComponent, so several changes fit in one call:
// kParamValuesChanged | kLatencyChanged is 12.
enum ERestartFlags : int32
{
  kReloadComponent = 1 << 0,
  kIoChanged = 1 << 1,
  kParamValuesChanged = 1 << 2,
  kLatencyChanged = 1 << 3,
  kParamTitlesChanged = 1 << 4,
  kMidiCCAssignmentChanged = 1 << 5,
  kNoteExpressionChanged = 1 << 6,
  kIoTitlesChanged = 1 << 7,
  kPrefetchableSupportChanged = 1 << 8,
  kRoutingInfoChanged = 1 << 9
};

struct IComponentHandler : FUnknown
{
  static constexpr Uid iid = Uid::Make(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
  virtual tresult beginEdit(ParamID id) = 0;
  virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult endEdit(ParamID id) = 0;
  virtual tresult restartComponent(int32 flags) = 0;
};

// Forward declared because createView only returns a pointer, so this header needs no view
// declarations.
struct IPlugView;

struct IEditController : IPluginBase
{
  static constexpr Uid iid = Uid::Make(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
  virtual tresult setComponentState(IBStream* state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;
  virtual int32 getParameterCount() = 0;
  virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
  virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
  virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
  virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue getParamNormalized(ParamID id) = 0;
  virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
  virtual IPlugView* createView(FIDString name) = 0;
};

// ---- units and program lists ---------------------------------------------------

constexpr UnitID kRootUnitId = 0;
// Both -1 values mean "none" in UnitInfo's parentUnitId and programListId, and they are kept apart
// from the root unit's ID 0.
constexpr UnitID kNoParentUnitId = -1;
constexpr ProgramListID kNoProgramListId = -1;

struct UnitInfo
{
  UnitID id;
  UnitID parentUnitId;
  String128 name;
  ProgramListID programListId;
};

struct ProgramListInfo
{
  ProgramListID id;
  String128 name;
  int32 programCount;
};

struct IUnitInfo : FUnknown
{
  static constexpr Uid iid = Uid::Make(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
  virtual int32 getUnitCount() = 0;
  virtual tresult getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
  virtual int32 getProgramListCount() = 0;
  virtual tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
  virtual tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
  virtual tresult getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                 String128 attributeValue) = 0;
  virtual tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
  virtual tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch, String128 name) = 0;
  virtual UnitID getSelectedUnit() = 0;
  virtual tresult selectUnit(UnitID unitId) = 0;
  virtual tresult getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel, UnitID& unitId) = 0;
  virtual tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;
};

// 792 = 4 (id) + 3 × 256 (titles) + 4 (stepCount) + 8 (default value at offset 776, already
// 8-aligned) + 4 + 4. This sum holds only with a 4-byte ParamID and an 8-byte ParamValue.
static_assert(sizeof(ParameterInfo) == 792, "ParameterInfo layout");
// 268 = 4 + 4 + 256 + 4 and 264 = 4 + 256 + 4, with no padding, since every field is 4-byte
// aligned.
static_assert(sizeof(UnitInfo) == 268, "UnitInfo layout");
static_assert(sizeof(ProgramListInfo) == 264, "ProgramListInfo layout");
} // namespace vst3
