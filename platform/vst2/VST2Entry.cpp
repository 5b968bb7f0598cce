// Module entry of the VST2 library: the one symbol a host looks up after
// loading it. Compiled into the deliverable only.

#include "PluginBase.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "graphics/IGraphicsResources.h"

// The deliverable's .def file names what the DLL exports.
#define VST2_EXPORT extern "C"

// The module handle, saved when the library is loaded: the editor's images
// and font are resources of the library.
extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID)
{
  if (reason == DLL_PROCESS_ATTACH) SetWinModuleHandle(hInstance);
  return TRUE;
}
#else
#define VST2_EXPORT extern "C" __attribute__((visibility("default")))
#endif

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

VST2_EXPORT vst2::AEffect* VSTPluginMain(vst2::HostCallback hostCallback) { return CreateEffect(hostCallback); }

#ifndef _WIN32
// Older Linux hosts look the entry up under this name (on Windows: "main",
// which the .def file gives as a second name of VSTPluginMain).
VST2_EXPORT vst2::AEffect* main_plugin(vst2::HostCallback hostCallback) { return CreateEffect(hostCallback); }
#endif
