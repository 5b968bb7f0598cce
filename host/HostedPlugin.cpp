#include "HostedPlugin.h"

#include "ParamSetting.h"

#include <sys/stat.h>

EPluginFormat GuessPluginFormat(const std::string& path)
{
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  auto endsWith = [&p](const std::string& suffix) {
    return p.size() >= suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  if (endsWith(".vst3") || p.find(".vst3/") != std::string::npos) return EPluginFormat::kVST3;
  if (endsWith(".so") || endsWith(".dll") || endsWith(".DLL")) return EPluginFormat::kVST2;
  return EPluginFormat::kUnknown;
}

std::unique_ptr<HostedPlugin> HostedPlugin::Load(const std::string& path, std::string& error)
{
  struct stat st
  {};
  if (path.empty() || stat(path.c_str(), &st) != 0)
  {
    error = "no plug-in at '" + path + "'";
    return nullptr;
  }
  std::unique_ptr<HostedPlugin> plugin;
  switch (GuessPluginFormat(path))
  {
    case EPluginFormat::kVST3: plugin = LoadVST3Plugin(path, error); break;
    case EPluginFormat::kVST2: plugin = LoadVST2Plugin(path, error); break;
    case EPluginFormat::kUnknown:
#ifdef _WIN32
      error = "'" + path + "' is not a VST2 library (.dll)";
#else
      error = "'" + path + "' is neither a VST3 bundle (.vst3) nor a VST2 library (.so)";
#endif
      return nullptr;
  }
  if (!plugin && error.empty()) error = "cannot load '" + path + "'";
  return plugin;
}

#ifdef _WIN32
// The Windows host has no VST3 loader: VST3 is not a Windows deliverable.
std::unique_ptr<HostedPlugin> LoadVST3Plugin(const std::string& path, std::string& error)
{
  error = "'" + path + "': this build of halvorine-host loads VST2 libraries (.dll) only";
  return nullptr;
}
#endif

int HostedPlugin::FindParam(const std::string& name) const
{
  // An exact name wins over a case-insensitive one, and the plug-in's own
  // parameters over those a format adds: the VST3 host bypass is also called
  // "Bypass", but "Bypass" means the plug-in's parameter.
  int best = -1, bestRank = 4;
  for (int i = 0; i < NumParams(); ++i)
  {
    const HostedParamInfo info = GetParamInfo(i);
    int rank;
    if (info.name == name)
      rank = 0;
    else if (EqualsIgnoreCase(info.name, name))
      rank = 2;
    else
      continue;
    if (info.isBypass || info.isProgramChange) ++rank;
    if (rank < bestRank)
    {
      best = i;
      bestRank = rank;
    }
  }
  return best;
}
