#include "IGraphicsResources.h"

#include <cstdio>
#include <mutex>
#include <unordered_map>

#include <sys/stat.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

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

bool IsAbsolutePath(const std::string& path)
{
#ifdef _WIN32
  // "C:\..." or "C:/...", and "\\server\share" or a rooted "\..."
  if (path.size() > 2 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) return true;
  if (path[0] == '\\') return true;
#endif
  return path[0] == '/';
}

#ifdef _WIN32
HMODULE sModule = nullptr;

std::wstring UpperWide(const std::string& s)
{
  std::wstring out;
  for (char c : s) out += static_cast<wchar_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : static_cast<unsigned char>(c));
  return out;
}

// A resource of the module, "Knob@2x.png" -> type "PNG", name "KNOB@2X.PNG".
// The bytes stay mapped as long as the module is loaded.
bool FindModuleResource(const std::string& fileName, IGraphicsResources::Location& loc)
{
  const size_t dot = fileName.rfind('.');
  if (!sModule || dot == std::string::npos || dot + 1 >= fileName.size()) return false;
  const std::wstring type = UpperWide(fileName.substr(dot + 1));
  const std::wstring name = UpperWide(fileName);
  HRSRC res = FindResourceExW(sModule, type.c_str(), name.c_str(), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK));
  if (!res) return false;
  HGLOBAL handle = LoadResource(sModule, res);
  const void* data = handle ? LockResource(handle) : nullptr;
  if (!data) return false;
  loc.data = static_cast<const uint8_t*>(data);
  loc.size = SizeofResource(sModule, res);
  return true;
}
#endif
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
#ifdef _WIN32
  if (FindModuleResource(fileName, loc)) return loc;
#endif
  if (IsAbsolutePath(fileName) && IsRegularFile(fileName))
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

#ifdef _WIN32
void SetWinModuleHandle(void* hInstance)
{
  std::lock_guard<std::mutex> lock(sMutex);
  sModule = static_cast<HMODULE>(hInstance);
}

void* GetWinModuleHandle()
{
  std::lock_guard<std::mutex> lock(sMutex);
  return sModule;
}
#endif
