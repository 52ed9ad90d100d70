// Writing a file or a folder whole or not at all: a temporary beside it, renamed when complete.
#include "common/whole_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/tool_error.h"

namespace lodscan::toolkit {

namespace fs = std::filesystem;

namespace {

// Suffixes 0 to 99 are tried for each process id before giving up.
constexpr int NAME_TRIES = 100;

[[noreturn]] void CannotWrite(const fs::path& path, int error) {
  Fail(Place{path.string()}, std::string("cannot write the file: ") + std::strerror(error));
}

// A bare file name gets "." as its folder, so the temporary is made beside it.
fs::path ParentOf(const fs::path& path) { return path.parent_path().empty() ? fs::path(".") : path.parent_path(); }

// Creates a temporary file that did not exist before ("x": never one of another run).
std::FILE* CreateTemporary(const fs::path& path, fs::path& temporary) {
  for (int n = 0; n < NAME_TRIES; ++n) {
    temporary = path;
    // For "out.svg" in process 1234, this tries "out.svg.part-1234-0", then "-1", and so on.
    // Staying in the same folder keeps the rename within one file system.
    temporary += ".part-" + std::to_string(getpid()) + "-" + std::to_string(n);
    if (std::FILE* file = std::fopen(temporary.c_str(), "wbx")) return file;
    // Only a name that is already taken moves on to the next one; any other failure is reported at
    // once.
    if (errno != EEXIST) CannotWrite(path, errno);
  }
  // When all NAME_TRIES names are taken, the fault is reported as EEXIST.
  CannotWrite(path, EEXIST);
}

// EIO stands in when the failing call left errno at 0, so a failure is never reported as error 0.
int ErrorNumber() { return errno != 0 ? errno : EIO; }

// Writes and closes; the error number of the first failure, or 0.
int WriteAndClose(std::FILE* file, std::string_view content) {
  // errno is cleared first, so ErrorNumber can tell whether fwrite or fflush set it.
  errno = 0;
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size() && std::fflush(file) == 0;
  int error = written ? 0 : ErrorNumber();
  // fclose runs even after a failed write, so the FILE is always released. Its error counts only
  // when nothing failed before.
  if (std::fclose(file) != 0 && error == 0) error = ErrorNumber();
  return error;
}

void WriteNewFile(const fs::path& path, std::string_view content) {
  // Mode "x" refuses an existing name. Inside the fresh temporary folder, that only happens for a
  // name that appears twice in the list.
  std::FILE* file = std::fopen(path.c_str(), "wbx");
  if (file == nullptr) CannotWrite(path, errno);
  const int error = WriteAndClose(file, content);
  if (error != 0) CannotWrite(path, error);
}

// Removes the temporary folder unless the rename took it.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const fs::path& dir) {
    std::string stem(1, '.');
    // The stem is ".NAME.partial-PID-", so the folder is hidden by its leading dot.
    stem.append(dir.filename().string()).append(".partial-").append(std::to_string(getpid())).append("-");
    for (int k = 0; k < NAME_TRIES && path_.empty(); ++k) {
      const fs::path candidate = ParentOf(dir) / (stem + std::to_string(k));
      std::error_code error;
      // create_directory returns false with no error when the name exists, and then the next k is
      // tried. Any real error ends the command.
      if (fs::create_directory(candidate, error))
        path_ = candidate;
      else if (error)
        Fail(Place{dir.string()}, "cannot make a folder beside it: " + error.message());
    }
    if (path_.empty()) Fail(Place{dir.string()}, "cannot make a temporary folder beside it");
  }
  // Removes the whole tree, ignoring errors, so a throw anywhere in WriteFolderWhole leaves no
  // partial folder behind.
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const fs::path& path() const { return path_; }
  // Called after a successful rename, when the path belongs to the finished folder and must not be
  // removed.
  void Release() { path_.clear(); }

 private:
  fs::path path_;
};

}  // namespace

void WriteFileWhole(const fs::path& path, std::string_view content) {
  // A NUL would cut short the C string passed to fopen and rename, which would then write under
  // another name.
  if (path.native().find('\0') != std::string::npos) Fail(Place{path.string()}, "the file name holds a NUL character");
  fs::path temporary;
  std::FILE* file = CreateTemporary(path, temporary);
  int error = WriteAndClose(file, content);
  // On POSIX, rename replaces an existing file at path in one step, so readers see either the old
  // file or the new one.
  if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    // The temporary is removed on any failure, and the result of that removal is not checked.
    std::remove(temporary.c_str());
    CannotWrite(path, error);
  }
}

void CheckFolderFree(const fs::path& dir) {
  std::error_code error;
  // symlink_status makes even a dangling link at dir count as taken.
  if (fs::exists(fs::symlink_status(dir, error)))
    Fail(Place{dir.string()}, "already exists; nothing is replaced: name another folder with -o, or remove it");
  const fs::path parent = ParentOf(dir);
  if (!fs::is_directory(parent, error))
    Fail(Place{dir.string()}, "cannot be made: there is no folder " + parent.string());
}

void WriteFolderWhole(const fs::path& dir, const std::vector<FolderFile>& files) {
  // Checking before writing anything means a name that is already taken fails before any work is
  // done.
  CheckFolderFree(dir);
  TemporaryFolder temporary(dir);
  for (const FolderFile& f : files) WriteNewFile(temporary.path() / f.name, f.content);
  // rename() would replace an empty folder made meanwhile; the check just before keeps that window small.
  CheckFolderFree(dir);
  // If the rename fails, Fail throws, and the TemporaryFolder destructor removes the written
  // files.
  if (std::rename(temporary.path().c_str(), dir.c_str()) != 0)
    Fail(Place{dir.string()}, std::string("cannot move the finished folder into place: ") + std::strerror(errno));
  temporary.Release();
}

}  // namespace lodscan::toolkit
