// The one way the named files of a run reach the file system, replaceable for fuzzing.
#pragma once

#include <cstdio>

namespace lodscan {

// Opens `name` with an fopen mode ("rb" or "wb"); null, with errno set, when it cannot.
using FileOpener = std::FILE* (*)(const char* name, const char* mode);

// Opens a named file through the opener in use: std::fopen unless another is installed.
std::FILE* OpenFile(const char* name, const char* mode);

// Installs `opener` for every later open of a named file; nullptr goes back to std::fopen.
// The fuzz target of the whole input stage serves the files from memory this way.
void InstallFileOpener(FileOpener opener);

}  // namespace lodscan
