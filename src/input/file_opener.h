// The one way the named files of a run reach the file system, replaceable for tests and fuzzing.
#pragma once

#include <cstdio>
#include <functional>

namespace lodscan {

// Opens `name` with an fopen mode ("rb" or "wb"); null, with errno set, when it cannot.
// A run opens its files with std::fopen; the fuzz target of the input stage serves them
// from memory.
using FileOpener = std::function<std::FILE*(const char* name, const char* mode)>;

}  // namespace lodscan
