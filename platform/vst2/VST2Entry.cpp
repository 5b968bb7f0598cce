// Module entry of the VST2 library: the one symbol a host looks up after
// loading it. Compiled into the deliverable only.

#include "PluginBase.h"

#define VST2_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
vst2::AEffect* CreateEffect(vst2::HostCallback hostCallback)
{
  // A host that cannot answer requests cannot run a plug-in.
  if (!hostCallback) return nullptr;
  InstanceInfo info;
  info.mVSTHostCallback = reinterpret_cast<void*>(hostCallback);
  try
  {
    PluginBaseClass* pPlug = MakePlug(info);
    if (!pPlug) return nullptr;
    pPlug->CompleteConstruction();
    return pPlug->GetAEffect();
  }
  catch (...)
  {
    // Nothing may unwind into the host; a failed creation is a null header.
    return nullptr;
  }
}
} // namespace

VST2_EXPORT vst2::AEffect* VSTPluginMain(vst2::HostCallback hostCallback)
{
  return CreateEffect(hostCallback);
}

// Older Linux hosts look the entry up under this name.
VST2_EXPORT vst2::AEffect* main_plugin(vst2::HostCallback hostCallback)
{
  return CreateEffect(hostCallback);
}
