// The files a run writes must not be one of its input files: the same file on disk refused.
#include "input/same_file.h"

#include <sys/stat.h>

#include <cstring>

#include "report/run_end.h"

namespace lodscan {

namespace {

// When both files are on disk, matching device and inode finds the same file under another
// spelling or link. Otherwise the exact names are compared, which also covers a result file that
// does not yet exist.
bool SameFile(const InputFileList::Entry& input, const char* name, const struct stat* result) {
  if (result != nullptr && input.onDisk && input.dev == result->st_dev && input.ino == result->st_ino) return true;
  return std::strcmp(input.name, name) == 0;
}

}  // namespace

void NoteInputFile(InputFileList& inputs, const char* role, const char* name, std::FILE* file) {
  // A full list takes no further entries, and later files are not compared.
  if (inputs.count >= InputFileList::MAX_INPUTS) return;
  InputFileList::Entry& input = inputs.entries[inputs.count];
  input.role = role;
  std::snprintf(input.name, sizeof input.name, "%s", name);
  struct stat info {};
  const int fd = file != nullptr ? fileno(file) : -1;
  // `onDisk` is false when there is no stream or fstat fails. Such an entry is then matched by
  // name only.
  input.onDisk = fd >= 0 && fstat(fd, &info) == 0;
  input.dev = info.st_dev;
  input.ino = info.st_ino;
  ++inputs.count;
}

// Returns the first entry noted with this role, or null if there is none.
const InputFileList::Entry* InputOfRole(const InputFileList& inputs, const char* role) {
  for (int k = 0; k < inputs.count && k < InputFileList::MAX_INPUTS; ++k) {
    if (std::strcmp(inputs.entries[k].role, role) == 0) return &inputs.entries[k];
  }
  return nullptr;
}

void RefuseInputAsResult(const InputFileList& inputs, Output& out, const char* name, const char* what) {
  struct stat info {};
  // If the result name does not exist yet, stat fails and each entry is compared by name only.
  const bool exists = stat(name, &info) == 0;
  for (int k = 0; k < inputs.count && k < InputFileList::MAX_INPUTS; ++k) {
    const InputFileList::Entry& input = inputs.entries[k];
    if (!SameFile(input, name, exists ? &info : nullptr)) continue;
    const std::string message =
        std::string(" ") + what + " " + name + " IS THE SAME FILE AS THE " + input.role + " " + input.name;
    ERRSTOP(out, message.c_str());
  }
}

}  // namespace lodscan
