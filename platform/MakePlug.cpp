// Instance factory, compiled into each deliverable with PLUG_CLASS_NAME and
// PLUG_CLASS_HEADER naming the plug-in class.

#include <mutex>

#include "PluginBase.h"
#include PLUG_CLASS_HEADER

PluginBaseClass* MakePlug(const InstanceInfo& info)
{
  // Construction touches process-wide state of the platform (bitmap cache,
  // timers); hosts may create instances from several threads at once.
  static std::mutex sMutex;
  std::lock_guard<std::mutex> lock(sMutex);
  return new PLUG_CLASS_NAME(info);
}
