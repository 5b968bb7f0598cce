#pragma once
// The part of the AAX host interface the adapter talks to, modelled without
// the SDK: result codes, stem formats, the chunk record, the calls that
// describe an effect, and the controller through which an instance reaches
// its host. Values are those of the AAX interface.

#include <cstddef>
#include <cstdint>
#include <string>

namespace aax
{
enum EResult : int32_t
{
  kSuccess = 0,
  kErrorInvalidParameterID = -20001,
  kErrorNullObject = -20004,
  kErrorInvalidChunkIndex = -20006,
  kErrorInvalidChunkID = -20007,
  kErrorIncorrectChunkSize = -20008,
  kErrorInvalidParameterIndex = -20010
};

// Stem format: layout index in the high 16 bits, channel count in the low 16.
constexpr uint32_t kStemFormatNone = 0xFF9C0000;

// Plug-in category bits.
constexpr uint32_t kPlugInCategoryDynamics = 2;

// Identifier of the host's master bypass parameter, which every effect adds.
constexpr const char* kMasterBypassID = "MasterBypassID";
constexpr const char* kMasterBypassName = "Master Bypass";

// A saved-state chunk as the host hands it over: a fixed header, then the data.
struct PlugInChunk
{
  int32_t mSize; // bytes of data after the header
  int32_t mVersion;
  uint32_t mManufacturerID;
  uint32_t mProductID;
  uint32_t mPlugInID;
  uint32_t mChunkID;
  unsigned char mName[32]; // length-prefixed text
  char mData[1];           // mSize bytes in the host's allocation
};

constexpr size_t kChunkHeaderSize = 56;
static_assert(offsetof(PlugInChunk, mData) == kChunkHeaderSize, "chunk data follows the 56-byte header");

inline uint8_t* ChunkData(PlugInChunk* pChunk) { return reinterpret_cast<uint8_t*>(pChunk) + kChunkHeaderSize; }
inline const uint8_t* ChunkData(const PlugInChunk* pChunk)
{
  return reinterpret_cast<const uint8_t*>(pChunk) + kChunkHeaderSize;
}

// One processing configuration of the effect (one per channel configuration).
struct ComponentDescription
{
  uint32_t mManufacturerID = 0;
  uint32_t mProductID = 0;
  uint32_t mNativeTypeID = 0;
  uint32_t mAudioSuiteTypeID = 0;
  uint32_t mInputStemFormat = kStemFormatNone;
  uint32_t mOutputStemFormat = kStemFormatNone;
  bool mCanBypass = false;
  bool mUsesTransport = false;
  // MIDI nodes are only added when the matching flag is set.
  std::string mMIDINodeName;
  bool mMIDIInput = false;
  bool mMIDIOutput = false;
  bool mMIDIGlobal = false;
  int mNumMeters = 0;
  bool mSideChain = false;
  int mNumAuxOutputStems = 0;
  bool mHybrid = false;
};

// Factories the description registers with the host.
enum EProcPtrID
{
  kProcPtrCreateEffectParameters,
  kProcPtrCreateEffectGUI
};
using CreateProc = void* (*)();

// The calls of the host's collection and effect descriptor that describing the
// effect makes, in the order it makes them. Each answers a result code.
class IDescriptionHost
{
public:
  virtual ~IDescriptionHost() = default;
  virtual int32_t AddEffectName(const std::string& name) = 0;
  virtual int32_t AddPackageName(const std::string& name) = 0;
  virtual int32_t AddCategory(uint32_t category) = 0;
  virtual int32_t AddComponent(const ComponentDescription& component) = 0;
  virtual int32_t AddProcPtr(EProcPtrID id, CreateProc proc) = 0;
  virtual int32_t AddEffect(const std::string& effectID) = 0;
  virtual int32_t SetManufacturerName(const std::string& name) = 0;
  virtual int32_t SetPackageVersion(uint32_t version) = 0;
};

// What an instance asks of and reports to its host.
class IController
{
public:
  virtual ~IController() = default;
  // AAX sample rates are single precision.
  virtual float GetSampleRate() const = 0;
  virtual void SetSignalLatency(int samples) = 0;
  // Editor edits, bracketed by touch and release.
  virtual void TouchParameter(const char* /*id*/) {}
  virtual void SetParameterNormalizedValue(const char* /*id*/, double /*normalized*/) {}
  virtual void ReleaseParameter(const char* /*id*/) {}
};
} // namespace aax
