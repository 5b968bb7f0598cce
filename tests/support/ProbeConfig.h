#pragma once
// The construction record of an adapter test's probe plug-in: a maker and
// version like the real plug-in's, its own name and unique ID, and the
// parameter, preset and channel counts the test asks for. Every field not
// named here stays as a value-initialised Config leaves it (no editor, no
// MIDI, no chunks, an empty bundle identifier).

#include <cstdint>

#include "core/Config.h"

constexpr uint32_t kProbeUniqueID = MakeFourCC('P', 'r', 'o', 'b');

inline Config MakeProbeConfig(int nParams, int nPresets, const char* channelIO)
{
  Config c{};
  c.nParams = nParams;
  c.nPresets = nPresets;
  c.channelIOStr = channelIO;
  c.pluginName = "Probe";
  c.productName = "Probe";
  c.mfrName = "Tessovane";
  c.vendorVersion = 0x00010003;
  c.uniqueID = static_cast<int>(kProbeUniqueID);
  c.mfrID = static_cast<int>(MakeFourCC('T', 's', 'v', 'n'));
  c.bundleID = "";
  return c;
}
