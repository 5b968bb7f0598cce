#pragma once
// Construction record a plug-in hands to its format base, and the per-instance
// information a format entry passes to MakePlug.

#include <cstdint>

// Four-character code, first character in the most significant byte.
constexpr uint32_t MakeFourCC(char a, char b, char c, char d)
{
  return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
         uint32_t(uint8_t(d));
}

enum EPlugType
{
  kPlugTypeEffect = 0,
  kPlugTypeInstrument = 1,
  kPlugTypeMIDIEffect = 2
};

// Field order is the order a plug-in's constructor fills them in.
struct Config
{
  int nParams;
  int nPresets;
  const char* channelIOStr;
  const char* pluginName;
  const char* productName;
  const char* mfrName;
  int vendorVersion;
  int uniqueID;
  int mfrID;
  int latency;
  bool plugDoesMidiIn;
  bool plugDoesMidiOut;
  bool plugDoesMPE;
  bool plugDoesChunks;
  int plugType;
  bool plugHasUI;
  int plugWidth;
  int plugHeight;
  int plugMinWidth;
  int plugMaxWidth;
  int plugMinHeight;
  int plugMaxHeight;
  bool plugHostResize;
  const char* bundleID;
};

// What a format entry knows about the instance it is creating. Fields that a
// format does not use stay null.
struct InstanceInfo
{
  void* mVSTHostCallback = nullptr; // VST2: the host's audioMaster callback
  void* mVST3Context = nullptr;     // VST3: the host context given to initialize()
  void* mAAXContext = nullptr;      // AAX: the adapter model's host record
};
