/*
 * Creates a uniquely named directory under the system temp path with mkdtemp; the destructor
 * deletes the whole tree and ignores errors.
 */
#pragma once
// A scratch directory for one test, removed with everything in it.

#include <cstdlib>
#include <filesystem>
#include <string>

class TempDir
{
public:
  TempDir()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "halvorine-test-XXXXXX").string();
    // If mkdtemp fails the path stays empty, and removal is then skipped.
    mPath = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir()
  {
    std::error_code ec;
    if (!mPath.empty()) std::filesystem::remove_all(mPath, ec);
  }
  std::string File(const std::string& name) const { return mPath + "/" + name; }
  const std::string& Path() const { return mPath; }

private:
  std::string mPath;
};
