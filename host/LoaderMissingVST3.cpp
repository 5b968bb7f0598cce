// Stand-in while this build has no VST3 loader.
#include "HostedPlugin.h"

std::unique_ptr<HostedPlugin> LoadVST3Plugin(const std::string& path, std::string& error)
{
  error = "this halvorine-host was built without the VST3 loader; cannot load '" + path + "'";
  return nullptr;
}
