// The result file must not be one of the run's input files: the same file on disk refused.
#include "input/same_file.h"

#include <sys/stat.h>

#include <cstring>

#include "report/run_end.h"

namespace lodscan {

namespace {

bool SameFile(const InputFileList::Entry& input, const char* name, const struct stat* result) {
  if (result != nullptr && input.onDisk && input.dev == result->st_dev && input.ino == result->st_ino) return true;
  return std::strcmp(input.name, name) == 0;
}

}  // namespace

void NoteInputFile(InputFileList& inputs, const char* role, const char* name, std::FILE* file) {
  if (inputs.count >= InputFileList::MAX_INPUTS) return;
  InputFileList::Entry& input = inputs.entries[inputs.count];
  input.role = role;
  std::snprintf(input.name, sizeof input.name, "%s", name);
  struct stat info {};
  const int fd = file != nullptr ? fileno(file) : -1;
  input.onDisk = fd >= 0 && fstat(fd, &info) == 0;
  input.dev = info.st_dev;
  input.ino = info.st_ino;
  ++inputs.count;
}

void RefuseInputAsResult(const InputFileList& inputs, Output& out, const char* name) {
  struct stat info {};
  const bool exists = stat(name, &info) == 0;
  for (int k = 0; k < inputs.count && k < InputFileList::MAX_INPUTS; ++k) {
    const InputFileList::Entry& input = inputs.entries[k];
    if (!SameFile(input, name, exists ? &info : nullptr)) continue;
    char message[2 * TEXT_LEN + 96];
    std::snprintf(message, sizeof message, " RESULT FILE %s IS THE SAME FILE AS THE %s %s", name, input.role,
                  input.name);
    ERRSTOP(out, message);
  }
}

}  // namespace lodscan
