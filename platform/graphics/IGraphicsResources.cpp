#include "IGraphicsResources.h"

#include <cstdio>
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

Location Find(const std::string& fileName)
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
  for (const std::string& dir : sSearchPaths)
  {
    std::string path = dir;
    if (!path.empty() && path.back() != '/') path += '/';
    path += fileName;
    if (IsRegularFile(path))
    {
      loc.path = path;
      return loc;
    }
  }
  return loc;
}
} // namespace IGraphicsResources
