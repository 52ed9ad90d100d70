// The files a run writes must not be one of its input files: the same file on disk refused.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

#include "core/limits.h"
#include "report/console.h"

namespace lodscan {

// The input files a run has opened so far: the control file, the data file and the
// parameter file, each with its role, the name it was opened by and where it lies on disk.
struct InputFileList {
  struct Entry {
    const char* role = "";  // "CONTROL FILE", "DATA FILE", "PARAMETER FILE"
    char name[TEXT_LEN + 1] = {};
    bool onDisk = false;  // dev and ino are known
    dev_t dev = 0;
    ino_t ino = 0;
    std::string sha256;  // of its bytes when opened (file_digest.h); empty when it has none
  };
  static constexpr int MAX_INPUTS = 3;
  Entry entries[MAX_INPUTS];
  int count = 0;
};

// Notes an input file as it is opened: its role (as the refusal names it), the name it was
// opened by and the open file.
void NoteInputFile(InputFileList& inputs, const char* role, const char* name, std::FILE* file);

// The noted input of a role ("DATA FILE", ...); null when none was noted.
const InputFileList::Entry* InputOfRole(const InputFileList& inputs, const char* role);

// Called with the name of a file the run writes (`what`: "RESULT FILE", or "RUN RECORD")
// before it is opened for writing: when that names one of the noted input files, the run
// ends with a message naming the file and the input, then the stop line, and nothing is
// written. The same file means the same device and inode where both exist (another
// spelling of the path, a link), or the same name.
void RefuseInputAsResult(const InputFileList& inputs, Output& out, const char* name,
                         const char* what = "RESULT FILE");

}  // namespace lodscan
