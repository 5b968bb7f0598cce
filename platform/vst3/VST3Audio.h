/*
 * Declares the audio side of the VST3 binary interface as plain records, integer aliases and
 * pure-virtual interfaces whose layouts must match what the host passes across the boundary. A
 * host drives the plug-in through IComponent and IAudioProcessor. Each process call hands over a
 * ProcessData whose buses carry AudioBusBuffers, and whose inputParameterChanges expose one
 * IParamValueQueue per changed parameter, read point by point. The enums give the values stored in
 * the int32 fields, and the static_asserts at the end pin the sizes of the shared records.
 */
#pragma once
// VST3 binary interface, audio side: component, buses, speaker arrangements,
// audio processor, process data and the parameter change queues.

#include "VST3Base.h"

namespace vst3
{
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using ParamID = uint32;
using ParamValue = double;
using SampleRate = double;
using Sample32 = float;
using Sample64 = double;
using SpeakerArrangement = uint64;

enum EMediaTypes : MediaType
{
  kAudio = 0,
  kEvent = 1
};

enum EBusDirections : BusDirection
{
  kInput = 0,
  kOutput = 1
};

enum EBusTypes : BusType
{
  kMain = 0,
  kAux = 1
};

enum EIoModes : IoMode
{
  kSimple = 0,
  kAdvanced = 1,
  kOfflineProcessing = 2
};

struct BusInfo
{
  // Bit flags combined into the flags field, one bit each.
  enum EBusFlags : uint32
  {
    kDefaultActive = 1 << 0,
    kIsControlVoltage = 1 << 1
  };
  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;
  String128 name;
  BusType busType;
  uint32 flags;
};

struct RoutingInfo
{
  MediaType mediaType;
  int32 busIndex;
  int32 channel;
};

struct IComponent : IPluginBase
{
  static constexpr Uid iid = Uid::Make(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
  virtual tresult getControllerClassId(TUID classId) = 0;
  virtual tresult setIoMode(IoMode mode) = 0;
  virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
  virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
  virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
  virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
  virtual tresult setActive(TBool state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;
};

// ---- processing ---------------------------------------------------------------

enum ESymbolicSampleSizes : int32
{
  kSample32 = 0,
  kSample64 = 1
};

enum EProcessModes : int32
{
  kRealtime = 0,
  kPrefetch = 1,
  kOffline = 2
};

struct ProcessSetup
{
  int32 processMode;
  int32 symbolicSampleSize;
  int32 maxSamplesPerBlock;
  SampleRate sampleRate;
};

struct AudioBusBuffers
{
  int32 numChannels;
  // One bit per channel; SilenceOutputs sets the low numChannels bits, or all 64 bits when
  // numChannels is 64 or more.
  uint64 silenceFlags;
  // Both pointers share storage, so which one is valid depends on ProcessData::symbolicSampleSize.
  // A null test through channelBuffers32 also answers for the 64-bit array.
  union
  {
    Sample32** channelBuffers32;
    Sample64** channelBuffers64;
  };
};

struct IParamValueQueue : FUnknown
{
  static constexpr Uid iid = Uid::Make(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
  virtual ParamID getParameterId() = 0;
  virtual int32 getPointCount() = 0;
  // Fills the sample offset within the block and the value of one point; ProcessParameterChanges
  // reads only the last point.
  virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
  virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
};

struct IParameterChanges : FUnknown
{
  static constexpr Uid iid = Uid::Make(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
  virtual int32 getParameterCount() = 0;
  virtual IParamValueQueue* getParameterData(int32 index) = 0;
  virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;
};

struct IEventList;     // never dereferenced: the plug-in takes no events
struct ProcessContext; // transport information, not used

struct ProcessData
{
  int32 processMode;
  int32 symbolicSampleSize;
  // Zero is treated by process as a parameter flush with no audio; a negative count is rejected.
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};

struct IAudioProcessor : FUnknown
{
  static constexpr Uid iid = Uid::Make(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
  virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                     int32 numOuts) = 0;
  virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
  virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 getLatencySamples() = 0;
  virtual tresult setupProcessing(ProcessSetup& setup) = 0;
  virtual tresult setProcessing(TBool state) = 0;
  virtual tresult process(ProcessData& data) = 0;
  virtual uint32 getTailSamples() = 0;
};

// With 2-byte TChar and 8-byte pointers: BusInfo is 4+4+4+256+4+4 = 276. ProcessSetup is 12 bytes
// of int32, 4 of padding and an 8-byte double, making 24. ProcessData is 20 bytes of int32, 4 of
// padding and seven pointers, making 80.
static_assert(sizeof(BusInfo) == 276, "BusInfo layout");
static_assert(sizeof(ProcessSetup) == 24, "ProcessSetup layout");
static_assert(sizeof(AudioBusBuffers) == 24, "AudioBusBuffers layout");
static_assert(sizeof(ProcessData) == 80, "ProcessData layout");
} // namespace vst3
