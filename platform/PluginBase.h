#pragma once
// Chooses the format base of the plug-in class for the deliverable being built
// (one of VST3_API, VST2_API, AAX_API is defined by the build) and declares
// the deliverable's instance factory.

#include "core/Config.h"

#if defined(VST3_API)
#include "vst3/IPlugVST3.h"
using PluginBaseClass = IPlugVST3;
#elif defined(VST2_API)
#include "vst2/IPlugVST2.h"
using PluginBaseClass = IPlugVST2;
#elif defined(AAX_API)
#include "aax/IPlugAAX.h"
using PluginBaseClass = IPlugAAX;
#else
#error "define one of VST3_API, VST2_API, AAX_API"
#endif

// Constructs one plug-in object under a process-wide lock (MakePlug.cpp).
PluginBaseClass* MakePlug(const InstanceInfo& info);
