#include "IGraphicsResources.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include <sys/stat.h>

namespace
{
struct Embedded
{
  const uint8_t* data;
  size_t size;
};

std::mutex sMutex;
std::vector<std::string> sSearchPaths;
std::unordered_map<std::string, Embedded> sEmbedded; // key: lower-case name
std::unordered_map<std::string, std::string> sBundles; // identifier -> resource folder

std::string Lower(const std::string& s)
{
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool IsRegularFile(const std::string& path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Join(std::string dir, const std::string& name)
{
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + name;
}

// Splits a colon-separated list, keeping absolute entries only (as the XDG
// rules ask).
void AppendPathList(const char* list, std::vector<std::string>& out)
{
  std::string item;
  for (const char* p = list;; ++p)
  {
    if (*p == ':' || *p == '\0')
    {
      if (!item.empty() && item[0] == '/') out.push_back(item);
      item.clear();
      if (*p == '\0') break;
    }
    else
      item += *p;
  }
}
} // namespace

namespace IGraphicsResources
{
void SetSearchPaths(const std::vector<std::string>& paths)
{
  std::lock_guard<std::mutex> lock(sMutex);
  sSearchPaths = paths;
}

void AddSearchPath(const std::string& path)
{
  std::lock_guard<std::mutex> lock(sMutex);
  sSearchPaths.push_back(path);
}

std::vector<std::string> GetSearchPaths()
{
  std::lock_guard<std::mutex> lock(sMutex);
  return sSearchPaths;
}

void RegisterEmbedded(const std::string& name, const void* pData, size_t size)
{
  std::lock_guard<std::mutex> lock(sMutex);
  sEmbedded[Lower(name)] = Embedded{static_cast<const uint8_t*>(pData), size};
}

void ClearEmbedded()
{
  std::lock_guard<std::mutex> lock(sMutex);
  sEmbedded.clear();
}

void RegisterBundle(const std::string& bundleID, const std::string& resourceDir)
{
  if (bundleID.empty()) return;
  std::lock_guard<std::mutex> lock(sMutex);
  sBundles[bundleID] = resourceDir;
}

std::vector<std::string> SharedResourceRoots()
{
  std::vector<std::string> roots;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (dataHome && dataHome[0] == '/')
    roots.push_back(dataHome);
  else if (home && home[0] == '/')
    roots.push_back(Join(home, ".local/share"));
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  AppendPathList(dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share", roots);
  return roots;
}

Location Find(const std::string& fileName, const Scope& scope)
{
  Location loc;
  if (fileName.empty()) return loc;
  std::lock_guard<std::mutex> lock(sMutex);

  auto it = sEmbedded.find(Lower(fileName));
  if (it != sEmbedded.end() && it->second.data)
  {
    loc.data = it->second.data;
    loc.size = it->second.size;
    return loc;
  }
  if (fileName[0] == '/' && IsRegularFile(fileName))
  {
    loc.path = fileName;
    return loc;
  }
  std::vector<std::string> dirs;
  if (!scope.bundleID.empty())
  {
    auto bundle = sBundles.find(scope.bundleID);
    if (bundle != sBundles.end()) dirs.push_back(bundle->second);
  }
  if (!scope.sharedSubPath.empty())
    for (const std::string& root : SharedResourceRoots()) dirs.push_back(Join(root, scope.sharedSubPath));
  dirs.insert(dirs.end(), sSearchPaths.begin(), sSearchPaths.end());
  for (const std::string& dir : dirs)
  {
    const std::string path = Join(dir, fileName);
    if (IsRegularFile(path))
    {
      loc.path = path;
      return loc;
    }
  }
  return loc;
}
} // namespace IGraphicsResources
