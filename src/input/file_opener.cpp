// The one way the named files of a run reach the file system, replaceable for fuzzing.
#include "input/file_opener.h"

namespace lodscan {

namespace {

FileOpener installed = nullptr;

}  // namespace

std::FILE* OpenFile(const char* name, const char* mode) {
  return installed != nullptr ? installed(name, mode) : std::fopen(name, mode);
}

void InstallFileOpener(FileOpener opener) { installed = opener; }

}  // namespace lodscan
