// Stand-in while this build has no VST2 loader.
#include "HostedPlugin.h"

std::unique_ptr<HostedPlugin> LoadVST2Plugin(const std::string& path, std::string& error)
{
  error = "this halvorine-host was built without the VST2 loader; cannot load '" + path + "'";
  return nullptr;
}
