// Writing the analysis folder through a temporary folder and one rename.
#include "import/analysis_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "import/import_error.h"

namespace lodscan::import {

namespace fs = std::filesystem;

namespace {

// Removes the temporary folder unless the rename took it.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const fs::path& dir) {
    // A bare folder name has an empty parent path, so "." stands for the current folder; the
    // temporary must sit in the same folder as `dir` for the final rename to move it.
    const fs::path parent = dir.parent_path().empty() ? fs::path(".") : dir.parent_path();
    std::string stem(1, '.');
    // For `dir` "out" and process 4321 the stem is ".out.partial-4321-", so the names tried run
    // from ".out.partial-4321-0" to ".out.partial-4321-99".
    stem.append(dir.filename().string()).append(".partial-").append(std::to_string(getpid())).append("-");
    for (int k = 0; k < 100 && path_.empty(); ++k) {
      const fs::path candidate = parent / (stem + std::to_string(k));
      std::error_code error;
      // create_directory returns false with no error when the name is already taken, so the loop
      // tries the next number; a real error ends the import at once.
      if (fs::create_directory(candidate, error))
        path_ = candidate;
      else if (error)
        Fail(dir.string(), "cannot make a folder beside it: " + error.message());
    }
    // Reached only when all 100 names were already taken.
    if (path_.empty()) Fail(dir.string(), "cannot make a temporary folder beside it");
  }
  // Removes the folder and every file written into it when the import fails before Release; errors
  // are ignored, since this runs during unwinding.
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  // Copies are deleted so that only one object ever removes the folder.
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const fs::path& path() const { return path_; }
  void Release() { path_.clear(); }

 private:
  fs::path path_;
};

void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  // The stream state is checked after close, so a failed open, write or final flush all end here.
  if (!out) Fail(path.string(), std::string("cannot write the file: ") + std::strerror(errno));
}

}  // namespace

void CheckFolderFree(const fs::path& dir) {
  std::error_code error;
  // symlink_status does not follow links, so a link at `dir` counts as taken even when its target
  // is missing.
  if (fs::exists(fs::symlink_status(dir, error)))
    Fail(dir.string(), "already exists; nothing is replaced: name another folder with -o, or remove it");
  const fs::path parent = dir.parent_path().empty() ? fs::path(".") : dir.parent_path();
  if (!fs::is_directory(parent, error)) Fail(dir.string(), "cannot be made: there is no folder " + parent.string());
}

void WriteAnalysisFolder(const fs::path& dir, const std::vector<FolderFile>& files) {
  // Checked before the temporary is made, so a taken name fails with nothing created.
  CheckFolderFree(dir);
  TemporaryFolder temporary(dir);
  for (const auto& f : files) WriteFile(temporary.path() / f.name, f.content);
  // rename() would replace an empty folder made meanwhile; the check just before keeps that window small.
  CheckFolderFree(dir);
  if (std::rename(temporary.path().c_str(), dir.c_str()) != 0)
    Fail(dir.string(), std::string("cannot move the finished folder into place: ") + std::strerror(errno));
  // Clearing the path keeps the destructor from removing the folder, which now sits at `dir`.
  temporary.Release();
}

}  // namespace lodscan::import
