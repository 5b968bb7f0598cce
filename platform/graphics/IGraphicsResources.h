#pragma once
// Where images and fonts are found. The platform code of each deliverable
// fills these in before the editor opens: search directories (such as a
// bundle's Contents/Resources) and/or resources embedded in the library.
// Both are process-wide and thread-safe.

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

// Looks a file name up: embedded resources first, then an absolute path as
// given, then each search directory (never the working directory).
Location Find(const std::string& fileName);
} // namespace IGraphicsResources

// The images and fonts a single-file deliverable carries inside its own
// library. Such a deliverable defines this (RegisterEmbeddedResource for each
// file); the format whose deliverable is one file (VST2) calls it before its
// editor first opens. Calling it again registers nothing new.
void RegisterEmbeddedResources();

// Shorthands under the names the platform code uses.
inline void SetResourceSearchPaths(const std::vector<std::string>& paths) { IGraphicsResources::SetSearchPaths(paths); }
inline void RegisterEmbeddedResource(const std::string& name, const void* pData, size_t size)
{
  IGraphicsResources::RegisterEmbedded(name, pData, size);
}
