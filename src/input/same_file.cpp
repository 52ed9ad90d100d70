// The result file must not be one of the run's input files: the same file on disk refused.
#include "input/same_file.h"

#include <sys/stat.h>

#include <cstring>

#include "input/open_named_file.h"
#include "report/run_end.h"
#include "core/limits.h"

namespace lodscan {

namespace {

struct InputFile {
  const char* role = "";
  char name[TEXT_LEN + 1] = {};
  bool onDisk = false;  // dev and ino are known
  dev_t dev = 0;
  ino_t ino = 0;
};

constexpr int MAX_INPUTS = 3;  // control file, data file, parameter file

InputFile inputs[MAX_INPUTS];
int inputCount = 0;

const char* RoleOf(int unit) {
  if (unit == UNIT_CONTROL) return "CONTROL FILE";
  return inputCount <= 1 ? "DATA FILE" : "PARAMETER FILE";
}

bool SameFile(const InputFile& input, const char* name, const struct stat* result) {
  if (result != nullptr && input.onDisk && input.dev == result->st_dev && input.ino == result->st_ino) return true;
  return std::strcmp(input.name, name) == 0;
}

}  // namespace

void NoteInputFile(int unit, const char* name, std::FILE* file) {
  if (unit == UNIT_CONTROL) inputCount = 0;
  if (inputCount >= MAX_INPUTS) return;
  InputFile& input = inputs[inputCount];
  input.role = RoleOf(unit);
  std::snprintf(input.name, sizeof input.name, "%s", name);
  struct stat info {};
  const int fd = file != nullptr ? fileno(file) : -1;
  input.onDisk = fd >= 0 && fstat(fd, &info) == 0;
  input.dev = info.st_dev;
  input.ino = info.st_ino;
  ++inputCount;
}

void RefuseInputAsResult(const char* name) {
  struct stat info {};
  const bool exists = stat(name, &info) == 0;
  for (int k = 0; k < inputCount && k < MAX_INPUTS; ++k) {
    if (!SameFile(inputs[k], name, exists ? &info : nullptr)) continue;
    char message[2 * TEXT_LEN + 96];
    std::snprintf(message, sizeof message, " RESULT FILE %s IS THE SAME FILE AS THE %s %s", name, inputs[k].role,
                  inputs[k].name);
    ERRSTOP(message);
  }
}

}  // namespace lodscan
