/*
 * Builds the AAX effect description from the plug-in's configuration constants and plays it onto
 * any IDescriptionHost. DescribeEffect walks names, category, one component per entry of the
 * channel I/O string, the two factories and the effect, passing every result through a lambda that
 * keeps the first failure. DescriptionRecord implements the host interface by appending each
 * call's kind to mSteps and its argument to a matching vector, answering kSuccess every time, so
 * the sequence DescribeEffect produces can be inspected afterwards.
 */
#include "AAXDescription.h"

#include <cstdio>
#include <string>

#include "PlugConfig.h"

namespace aax
{
namespace
{
// "1-1 2-2 ..." -> the output channel count of each configuration, in order.
std::vector<int> ParseChannelCounts(const char* str)
{
  std::vector<int> counts;
  int nIn = 0, nOut = 0, consumed = 0;
  // Stops at the first token that does not match "%d-%d"; %n gives how many characters the match
  // used, so str moves past it. "1-1 2-2" yields {1, 2}; the input counts are read but dropped.
  while (str && std::sscanf(str, " %d-%d%n", &nIn, &nOut, &consumed) == 2)
  {
    counts.push_back(nOut);
    str += consumed;
  }
  return counts;
}

// Type IDs end in the configuration number as one hexadecimal digit.
uint32_t TypeID(uint32_t prefix, int configNumber)
{
  // Only the low four bits pick the digit, whose character code is ORed into the prefix;
  // configuration 3 appends '3'.
  return prefix | static_cast<uint8_t>("0123456789ABCDEF"[configNumber & 0xF]);
}

// Splits "a\nb" into its lines.
std::vector<std::string> SplitNames(const char* names)
{
  std::vector<std::string> out;
  std::string current;
  for (const char* p = names; *p; ++p)
  {
    if (*p == '\n')
    {
      out.push_back(current);
      current.clear();
    }
    else
    {
      current += *p;
    }
  }
  // The text after the last newline is always added, so "" gives one empty name and "a\n" gives
  // "a" and "".
  out.push_back(current);
  return out;
}
} // namespace

uint32_t StemFormatForChannels(int nChannels)
{
  // Layout index << 16 | channel count; 9 and 11 channels have no AAX layout.
  static const uint32_t kFormats[13] = {kStemFormatNone, 0x00000001,      0x00010002, 0x00020003, 0x00040004,
                                        0x00050005,      0x00060006,      0x000B0007, 0x000C0008, kStemFormatNone,
                                        0x000D000A,      kStemFormatNone, 0x001A000C};
  // Counts outside 1..12 give kStemFormatNone, so the table is only indexed within its 13 entries.
  return (nChannels >= 1 && nChannels <= 12) ? kFormats[nChannels] : kStemFormatNone;
}

int32_t DescribeEffect(IDescriptionHost& host)
{
  int32_t err = kSuccess;
  // Keeps only the first non-success result; later calls that still run cannot overwrite it.
  auto step = [&err](int32_t result) {
    if (err == kSuccess && result != kSuccess) err = result;
  };

  for (const std::string& name : SplitNames(kAAXNames))
  {
    if (err != kSuccess) break;
    step(host.AddEffectName(name));
    if (err == kSuccess) step(host.AddPackageName(name));
  }
  if (err == kSuccess) step(host.AddCategory(kAAXCategory));

  const std::vector<int> counts = ParseChannelCounts(kPlugChannelIO);
  for (size_t i = 0; i < counts.size() && err == kSuccess; ++i)
  {
    // Configurations are numbered from 1 in the order they appear in kPlugChannelIO.
    const int configNumber = static_cast<int>(i) + 1;
    ComponentDescription component;
    component.mManufacturerID = kPlugMfrID;
    component.mProductID = kPlugUniqueID;
    component.mNativeTypeID = TypeID(kAAXNativeTypeIDPrefix, configNumber);
    component.mAudioSuiteTypeID = TypeID(kAAXAudioSuiteTypeIDPrefix, configNumber);
    // Input and output both use the configuration's output count, so "1-2" describes a two-channel
    // in, two-channel out component.
    component.mInputStemFormat = StemFormatForChannels(counts[i]);
    component.mOutputStemFormat = StemFormatForChannels(counts[i]);
    component.mCanBypass = true;
    component.mUsesTransport = true;
    component.mMIDINodeName = kAAXMidiNodeName;
    component.mMIDIInput = kPlugDoesMidiIn;
    component.mMIDIOutput = kPlugDoesMidiOut;
    step(host.AddComponent(component));
  }

  if (err == kSuccess) step(host.AddProcPtr(kProcPtrCreateEffectParameters, CreateEffectParameters));
  if (err == kSuccess) step(host.AddProcPtr(kProcPtrCreateEffectGUI, CreateEffectGUI));
  if (err == kSuccess) step(host.AddEffect(kAAXEffectID));

  // Set whatever became of the effect.
  step(host.SetManufacturerName(kAAXMfrName));
  // kPlugVersion is passed as a 32-bit value without any reformatting.
  step(host.SetPackageVersion(static_cast<uint32_t>(kPlugVersion)));
  return err;
}

int32_t DescriptionRecord::AddEffectName(const std::string& name)
{
  // Each Add or Set call logs its kind in mSteps, so the order of calls is kept next to the
  // per-kind vectors.
  mSteps.push_back(kEffectName);
  mEffectNames.push_back(name);
  return kSuccess;
}

int32_t DescriptionRecord::AddPackageName(const std::string& name)
{
  mSteps.push_back(kPackageName);
  mPackageNames.push_back(name);
  return kSuccess;
}

int32_t DescriptionRecord::AddCategory(uint32_t category)
{
  mSteps.push_back(kCategory);
  mCategories.push_back(category);
  return kSuccess;
}

int32_t DescriptionRecord::AddComponent(const ComponentDescription& component)
{
  mSteps.push_back(kComponent);
  mComponents.push_back(component);
  return kSuccess;
}

int32_t DescriptionRecord::AddProcPtr(EProcPtrID id, CreateProc proc)
{
  mSteps.push_back(kProcPtr);
  mProcPtrs.emplace_back(id, proc);
  return kSuccess;
}

int32_t DescriptionRecord::AddEffect(const std::string& effectID)
{
  mSteps.push_back(kEffect);
  mEffects.push_back(effectID);
  return kSuccess;
}

int32_t DescriptionRecord::SetManufacturerName(const std::string& name)
{
  mSteps.push_back(kManufacturerName);
  mManufacturerName = name;
  return kSuccess;
}

int32_t DescriptionRecord::SetPackageVersion(uint32_t version)
{
  mSteps.push_back(kPackageVersion);
  mPackageVersion = version;
  return kSuccess;
}
} // namespace aax
