// The result file must not be one of the run's input files: the same file on disk refused.
#pragma once

#include <cstdio>

namespace lodscan {

// Notes an input file as it is opened: its unit number (as OpenNamedFile has it), the name
// it was opened by and the open file. The control file (unit 5) is the first file of a run
// and starts the list afresh; the files of unit 1 after it are the data file, then the
// parameter file.
void NoteInputFile(int unit, const char* name, std::FILE* file);

// Called with the result file's name before it is opened for writing: when that names one
// of the noted input files, the run ends with a message naming the file and the input,
// then the stop line, and nothing is written. The same file means the same device and
// inode where both exist (another spelling of the path, a link), or the same name.
void RefuseInputAsResult(const char* name);

}  // namespace lodscan
