/*
 * Implements the plug-in's identity, channel configurations, presets and parameter state. The
 * constructor copies Config into members, parses the channel string into IOConfig entries and
 * creates a fixed number of uncaptured preset slots. Each preset holds a byte chunk written by
 * SerializeState and read back by UnserializeState, so overriding those two changes what presets
 * capture and restore. Parameter state is each value as 8 little-endian bytes in index order, and
 * a restore replays every parameter through OnParamReset.
 */
#include "IPluginBase.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
const char* OrEmpty(const char* s) { return s ? s : ""; }

// "1-1 2-2 ..." -> entries in order; malformed entries are skipped.
std::vector<IOConfig> ParseChannelIO(const char* str)
{
  std::vector<IOConfig> configs;
  if (!str) return configs;
  const char* p = str;
  while (*p)
  {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (!*p) break;
    const char* tokenStart = p;
    while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    const std::string token(tokenStart, p);
    int nIn = 0, nOut = 0, consumed = 0;
    // %n records how many characters the scan used, so a token with trailing text such as "2-2x"
    // is rejected. Negative counts are rejected as well.
    if (std::sscanf(token.c_str(), "%d-%d%n", &nIn, &nOut, &consumed) == 2 &&
        consumed == static_cast<int>(token.size()) && nIn >= 0 && nOut >= 0)
      configs.push_back({nIn, nOut});
  }
  return configs;
}

// State values are little-endian doubles whatever the machine's byte order.
void PutDoubleLE(IByteChunk& chunk, double value)
{
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  uint8_t bytes[8];
  // Byte b takes bits 8b to 8b+7, so the least significant byte comes first on any machine.
  for (int b = 0; b < 8; ++b) bytes[b] = static_cast<uint8_t>(bits >> (8 * b));
  chunk.PutBytes(bytes, 8);
}

int GetDoubleLE(const IByteChunk& chunk, double& value, int pos)
{
  uint8_t bytes[8];
  const int next = chunk.GetBytes(bytes, 8, pos);
  // A negative result from GetBytes means fewer than 8 bytes were left; it is passed on as -1.
  if (next < 0) return -1;
  uint64_t bits = 0;
  for (int b = 0; b < 8; ++b) bits |= static_cast<uint64_t>(bytes[b]) << (8 * b);
  std::memcpy(&value, &bits, sizeof(value));
  return next;
}
} // namespace

IPluginBase::IPluginBase(const Config& config, EAPI plugAPI)
    : EditorDelegateBase(config.nParams), mAPI(plugAPI), mPluginName(OrEmpty(config.pluginName)),
      mProductName(OrEmpty(config.productName)), mMfrName(OrEmpty(config.mfrName)), mBundleID(OrEmpty(config.bundleID)),
      mVersion(config.vendorVersion), mUniqueID(config.uniqueID), mMfrID(config.mfrID), mPlugType(config.plugType),
      mHasUI(config.plugHasUI), mDoesMIDIIn(config.plugDoesMidiIn), mDoesMIDIOut(config.plugDoesMidiOut),
      mDoesMPE(config.plugDoesMPE), mStateChunks(config.plugDoesChunks), mHostResize(config.plugHostResize),
      mEditorWidth(config.plugWidth), mEditorHeight(config.plugHeight), mMinWidth(config.plugMinWidth),
      mMaxWidth(config.plugMaxWidth), mMinHeight(config.plugMinHeight), mMaxHeight(config.plugMaxHeight),
      mIOConfigs(ParseChannelIO(config.channelIOStr)),
      mPresets(static_cast<size_t>(config.nPresets > 0 ? config.nPresets : 0))
{}

IPluginBase::~IPluginBase() = default;

void IPluginBase::GetPluginVersionStr(std::string& str) const
{
  // Example: 0x00010203 gives major 1, minor 2, patch 3, so the string is "1.2.3".
  const int major = (mVersion >> 16) & 0xFFFF;
  const int minor = (mVersion >> 8) & 0xFF;
  const int patch = mVersion & 0xFF;
  str = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

int IPluginBase::MaxNChannels(ERoute route) const
{
  // Returns 0 when no configuration was parsed.
  int maxN = 0;
  for (const IOConfig& c : mIOConfigs)
  {
    const int n = route == kInput ? c.nIn : c.nOut;
    if (n > maxN) maxN = n;
  }
  return maxN;
}

bool IPluginBase::LegalIO(int nIn, int nOut) const
{
  for (const IOConfig& c : mIOConfigs)
    if ((nIn < 0 || c.nIn == nIn) && (nOut < 0 || c.nOut == nOut)) return true;
  return false;
}

void IPluginBase::OnParamReset(EParamSource source)
{
  for (int i = 0; i < NParams(); ++i)
  {
    OnParamChange(i, source, -1);
    OnParamChangeUI(i, source);
  }
}

// ---- presets -------------------------------------------------------------

const char* IPluginBase::GetPresetName(int idx) const
{
  if (idx < 0 || idx >= NPresets()) return "";
  return mPresets[static_cast<size_t>(idx)].mName.c_str();
}

void IPluginBase::MakeDefaultPreset(const char* name, int nPresets)
{
  for (IPreset& preset : mPresets)
  {
    // nPresets counts the slots filled. Slots already captured are skipped and do not count.
    if (nPresets <= 0) break;
    if (preset.mInitialized) continue;
    preset.mName = OrEmpty(name);
    preset.mChunk.Clear();
    SerializeState(preset.mChunk);
    preset.mInitialized = true;
    --nPresets;
  }
}

bool IPluginBase::RestorePreset(int idx)
{
  if (idx < 0 || idx >= NPresets()) return false;
  IPreset& preset = mPresets[static_cast<size_t>(idx)];
  if (!preset.mInitialized) return false;
  UnserializeState(preset.mChunk, 0);
  // The index is made current before OnRestoreState runs, so the hook sees the new current preset.
  mCurrentPresetIdx = idx;
  OnRestoreState();
  return true;
}

void IPluginBase::ModifyCurrentPreset(const char* name)
{
  if (mCurrentPresetIdx < 0 || mCurrentPresetIdx >= NPresets()) return;
  IPreset& preset = mPresets[static_cast<size_t>(mCurrentPresetIdx)];
  preset.mChunk.Clear();
  SerializeState(preset.mChunk);
  preset.mInitialized = true;
  // A null name keeps the slot's existing name.
  if (name) preset.mName = name;
}

bool IPluginBase::SerializePresets(IByteChunk& chunk) const
{
  // Slots are written in order. An uncaptured slot still adds its chunk, which is empty unless it
  // was filled before.
  for (const IPreset& preset : mPresets) chunk.PutChunk(preset.mChunk);
  return true;
}

// ---- state ---------------------------------------------------------------

bool IPluginBase::SerializeParams(IByteChunk& chunk) const
{
  for (int i = 0; i < NParams(); ++i) PutDoubleLE(chunk, GetParam(i)->Value());
  return true;
}

int IPluginBase::UnserializeParams(const IByteChunk& chunk, int startPos)
{
  // A negative start gives pos -1, so the loop reads nothing, but OnParamReset still runs.
  int pos = startPos >= 0 ? startPos : -1;
  for (int i = 0; i < NParams() && pos >= 0; ++i)
  {
    double value = 0.0;
    // After one failed read pos stays -1, the loop stops, and -1 is returned.
    pos = GetDoubleLE(chunk, value, pos);
    // A short block keeps every parameter it does not hold; a corrupt
    // (non-finite) value keeps its parameter and the restore goes on.
    if (pos >= 0) GetParam(i)->Set(value);
  }
  OnParamReset(kSourcePresetRecall);
  return pos;
}
