#pragma once
// Where images and fonts are found. The platform code of each deliverable
// fills these in before the editor opens: search directories (such as a
// bundle's Contents/Resources) and/or resources embedded in the library; on
// Windows also the resources of the plug-in library's module. All are
// process-wide and thread-safe.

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
// copied and must stay valid for the life of the process.
void RegisterEmbedded(const std::string& name, const void* pData, size_t size);
void ClearEmbedded();

struct Location
{
  std::string path;             // a readable file, or empty
  const uint8_t* data = nullptr; // embedded bytes, or null
  size_t size = 0;
  bool Found() const { return data != nullptr || !path.empty(); }
};

// Looks a file name up: embedded resources first, then (Windows) the
// module's resources, then an absolute path as given, then each search
// directory (never the working directory).
Location Find(const std::string& fileName);
} // namespace IGraphicsResources

#ifdef _WIN32
// The module handle of the plug-in library, saved when it is loaded (DllMain).
// Its resources are found by file name in capitals ("Knob@2x.png" is the
// resource "KNOB@2X.PNG"), of the type named by the extension in capitals
// ("PNG", "TTF"), in British English (language 2057).
void SetWinModuleHandle(void* hInstance);
void* GetWinModuleHandle();
#endif

// Shorthands under the names the platform code uses.
inline void SetResourceSearchPaths(const std::vector<std::string>& paths) { IGraphicsResources::SetSearchPaths(paths); }
inline void RegisterEmbeddedResource(const std::string& name, const void* pData, size_t size)
{
  IGraphicsResources::RegisterEmbedded(name, pData, size);
}
