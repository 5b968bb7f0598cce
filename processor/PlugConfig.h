#pragma once
// Identity of the plug-in as every format announces it. Fixed at build time.
// The format adapters read these through the include path of each deliverable.

#include <cstdint>

#include "core/Config.h"

constexpr const char* kPlugName = "Halvorine";
constexpr const char* kPlugProductName = "Halvorine";
constexpr const char* kPlugMfrName = "Tessovane";
constexpr int kPlugVersion = 0x00010003; // major << 16 | minor << 8 | patch
constexpr const char* kPlugVersionStr = "1.0.3";
constexpr int kPlugVST2Version = 1030; // major*1000 + minor*100 + patch*10
constexpr uint32_t kPlugUniqueID = MakeFourCC('H', 'l', 'v', 'n');
constexpr uint32_t kPlugMfrID = MakeFourCC('T', 's', 'v', 'n');
constexpr const char* kPlugChannelIO = "1-1 2-2 3-3 4-4 5-5 6-6 7-7 8-8 9-9 10-10 11-11 12-12";
constexpr int kPlugLatency = 0; // the real latency is reported at set-up
constexpr int kPlugType = kPlugTypeEffect;
constexpr bool kPlugDoesMidiIn = false;
constexpr bool kPlugDoesMidiOut = false;
constexpr bool kPlugDoesMPE = false;
constexpr bool kPlugDoesChunks = false;
constexpr bool kPlugHasUI = true;
constexpr int kPlugWidth = 700;
constexpr int kPlugHeight = 470;
constexpr int kPlugMinWidth = 350;
constexpr int kPlugMaxWidth = 1400;
constexpr int kPlugMinHeight = 235;
constexpr int kPlugMaxHeight = 940;
constexpr bool kPlugHostResize = false;

// The bundle identifier goes with the build that follows the macOS rules
// (the VST3 bundle) only.
#if defined(HALVORINE_MACOS_BUILD)
constexpr const char* kPlugBundleID = "com.Tessovane.vst3.Halvorine";
#else
constexpr const char* kPlugBundleID = "";
#endif
constexpr const char* kPlugSharedResourcesSubPath = "Halvorine";

// VST3 factory and class
constexpr const char* kVST3FactoryURL = "https://www.tessovane.com";
constexpr const char* kVST3FactoryEmail = "support@tessovane.com";
constexpr uint32_t kVST3ClassIDWord0 = 0xF2AEE70D;
constexpr uint32_t kVST3ClassIDWord1 = 0x00DE4F4E; // words 2 and 3: kPlugMfrID, kPlugUniqueID
constexpr const char* kVST3Subcategory = "Fx|Dynamics";
constexpr const char* kVST3SDKVersion = "VST 3.7.2";

// AAX effect description
constexpr const char* kAAXNames = "Halvorine\nHalvorin";
constexpr int kAAXCategory = 2; // dynamics
constexpr const char* kAAXEffectID = "com.Tessovane.aax.Halvorine";
constexpr const char* kAAXMfrName = "Tsvn";
constexpr uint32_t kAAXNativeTypeIDPrefix = MakeFourCC('Q', 'v', 'f', 0); // last byte: config 1..9, A, B, C
constexpr uint32_t kAAXAudioSuiteTypeIDPrefix = MakeFourCC('Q', 'v', 'a', 0);
constexpr const char* kAAXMidiNodeName = "Halvorine Midi";

// The construction record every format base receives, in the platform's field order.
inline Config MakePlugConfig(int nParams, int nPresets)
{
  return Config{nParams,
                nPresets,
                kPlugChannelIO,
                kPlugName,
                kPlugProductName,
                kPlugMfrName,
                kPlugVersion,
                static_cast<int>(kPlugUniqueID),
                static_cast<int>(kPlugMfrID),
                kPlugLatency,
                kPlugDoesMidiIn,
                kPlugDoesMidiOut,
                kPlugDoesMPE,
                kPlugDoesChunks,
                kPlugType,
                kPlugHasUI,
                kPlugWidth,
                kPlugHeight,
                kPlugMinWidth,
                kPlugMaxWidth,
                kPlugMinHeight,
                kPlugMaxHeight,
                kPlugHostResize,
                kPlugBundleID};
}
