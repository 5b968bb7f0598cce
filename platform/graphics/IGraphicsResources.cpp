/*
 * Turns a resource file name into either bytes already in memory or the path of an existing file.
 * Find tries, in order: names registered with RegisterEmbedded (matched without regard to ASCII
 * case), the module's own resources on Windows, and an absolute path. It then tries the scope's
 * bundle folder, the shared data folders joined with the scope's sub-path, and the global search
 * paths, taking the first regular file found. An empty Location means nothing matched. The search
 * paths, the embedded and bundle tables and the module handle share one mutex.
 */
#include "IGraphicsResources.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include <sys/stat.h>

#ifdef _WIN32
#include "win/WinInclude.h"
#endif

namespace
{
struct Embedded
{
  // The bytes are held as a pointer rather than a copy, so they must outlive their use.
  const uint8_t* data;
  size_t size;
};

std::mutex sMutex;
std::vector<std::string> sSearchPaths;
std::unordered_map<std::string, Embedded> sEmbedded;   // key: lower-case name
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
  // Adds a slash only when one is missing: "/a/" and "/a" joined with "b" both give /a/b. An empty
  // dir leaves the name as it is.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + name;
}

// Splits a colon-separated list, keeping absolute entries only (as the XDG
// rules ask).
void AppendPathList(const char* list, std::vector<std::string>& out)
{
  std::string item;
  // A ':' or the terminator ends an item. "/a::rel:/b" yields /a and /b, dropping the empty and
  // relative entries.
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

// The string must not be empty; Find returns before calling this on an empty name.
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
// The language the plug-in's build compiles its resources under (a Windows
// language identifier); without one, language-neutral resources.
#ifndef PLUG_RESOURCE_LANGUAGE
#define PLUG_RESOURCE_LANGUAGE 0
#endif

HMODULE sModule = nullptr;

std::wstring UpperWide(const std::string& s)
{
  std::wstring out;
  // Only ASCII letters are upper-cased. Other bytes are widened one by one, without UTF-8
  // decoding.
  for (char c : s) out += static_cast<wchar_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : static_cast<unsigned char>(c));
  return out;
}

// A resource of the module, "Knob@2x.png" -> type "PNG", name "KNOB@2X.PNG".
// The bytes stay mapped as long as the module is loaded.
bool FindModuleResource(const std::string& fileName, IGraphicsResources::Location& loc)
{
  const size_t dot = fileName.rfind('.');
  // A name with no dot, or one that ends in a dot, has no type and is not looked up. Nothing is
  // looked up before a module handle is set.
  if (!sModule || dot == std::string::npos || dot + 1 >= fileName.size()) return false;
  const std::wstring type = UpperWide(fileName.substr(dot + 1));
  const std::wstring name = UpperWide(fileName);
  HRSRC res = FindResourceExW(sModule, type.c_str(), name.c_str(), static_cast<WORD>(PLUG_RESOURCE_LANGUAGE));
  if (!res) return false;
  HGLOBAL handle = LoadResource(sModule, res);
  const void* data = handle ? LockResource(handle) : nullptr;
  if (!data) return false;
  loc.data = static_cast<const uint8_t*>(data);
  // No copy is made; data points into the loaded module.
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
  // A later registration under the same name, in any letter case, replaces the earlier one. The
  // caller's pointer is stored as given.
  sEmbedded[Lower(name)] = Embedded{static_cast<const uint8_t*>(pData), size};
}

void ClearEmbedded()
{
  std::lock_guard<std::mutex> lock(sMutex);
  sEmbedded.clear();
}

void RegisterBundle(const std::string& bundleID, const std::string& resourceDir)
{
  // An empty identifier is ignored, and a repeated one replaces its folder.
  if (bundleID.empty()) return;
  std::lock_guard<std::mutex> lock(sMutex);
  sBundles[bundleID] = resourceDir;
}

std::vector<std::string> SharedResourceRoots()
{
  std::vector<std::string> roots;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // XDG_DATA_HOME wins when it is absolute, else $HOME/.local/share is used. Each absolute entry
  // of XDG_DATA_DIRS follows, or /usr/local/share and /usr/share when that variable is unset or
  // empty.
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
  // An embedded entry with null data is passed over, so the lookup falls through to the file
  // system.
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
  // Search order: with a scope bundle at /opt/x/res and sub-path x/fonts, Find tries /opt/x/res,
  // then $HOME/.local/share/x/fonts and the other data folders, then each search path. A bundle
  // that was never registered adds nothing.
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

#ifdef _WIN32
void SetWinModuleHandle(void* hInstance)
{
  std::lock_guard<std::mutex> lock(sMutex);
  // Module resources are found only after the handle is set, and Find reads it under the same
  // lock.
  sModule = static_cast<HMODULE>(hInstance);
}

void* GetWinModuleHandle()
{
  std::lock_guard<std::mutex> lock(sMutex);
  return sModule;
}
#endif
