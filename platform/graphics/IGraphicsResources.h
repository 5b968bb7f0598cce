#pragma once
// Where images and fonts are found. The platform code of each deliverable
// fills these in before the editor opens: resources embedded in the library,
// a bundle's resource folder registered under its identifier, and/or search
// directories; on Windows also the resources of the plug-in library's module.
// All are process-wide and thread-safe.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace IGraphicsResources
{
// Directories searched in order, after the embedded resources.
void SetSearchPaths(const std::vector<std::string>& paths);
void AddSearchPath(const std::string& path);
std::vector<std::string> GetSearchPaths();

// A resource compiled into the library: name (a file name such as
// "Knob@2x.png"; matched without regard to case) -> bytes. The bytes are not
// copied and must stay valid for the life of the process, its exit included:
// images decode from them on worker threads, until the image cache goes.
void RegisterEmbedded(const std::string& name, const void* pData, size_t size);
void ClearEmbedded();

// A bundle's resource folder (such as <bundle>/Contents/Resources), found
// by the bundle identifier a surface carries. A later call replaces it.
void RegisterBundle(const std::string& bundleID, const std::string& resourceDir);
// The folders a shared-resources sub-path is looked for in, in order:
// $XDG_DATA_HOME (default ~/.local/share), then each of $XDG_DATA_DIRS
// (default /usr/local/share:/usr/share).
std::vector<std::string> SharedResourceRoots();

// What a surface adds to the look-up: its bundle identifier and its
// shared-resources sub-path (either may be empty).
struct Scope
{
  std::string bundleID;
  std::string sharedSubPath;
};

struct Location
{
  std::string path;              // a readable file, or empty
  const uint8_t* data = nullptr; // embedded bytes, or null
  size_t size = 0;
  bool Found() const { return data != nullptr || !path.empty(); }
};

// Looks a file name up: embedded resources first, then (Windows) the
// module's resources, then an absolute path as given, then the folder of the
// scope's bundle, then <root>/<sub-path> for each shared root, then each
// search directory (never the working directory).
Location Find(const std::string& fileName, const Scope& scope = Scope());
} // namespace IGraphicsResources

// The images and fonts a single-file deliverable carries inside its own
// library. Such a deliverable defines this (RegisterEmbeddedResource for each
// file); the format whose deliverable is one file (VST2) calls it before its
// editor first opens. Calling it again registers nothing new.
void RegisterEmbeddedResources();

#ifdef _WIN32
// The module handle of the plug-in library, saved when it is loaded (DllMain).
// Its resources are found by file name in capitals ("Knob@2x.png" is the
// resource "KNOB@2X.PNG"), of the type named by the extension in capitals
// ("PNG", "TTF"), in the language the build gives (PLUG_RESOURCE_LANGUAGE).
void SetWinModuleHandle(void* hInstance);
void* GetWinModuleHandle();
#endif

// Shorthands under the names the platform code uses.
inline void SetResourceSearchPaths(const std::vector<std::string>& paths) { IGraphicsResources::SetSearchPaths(paths); }
inline void RegisterEmbeddedResource(const std::string& name, const void* pData, size_t size)
{
  IGraphicsResources::RegisterEmbedded(name, pData, size);
}
