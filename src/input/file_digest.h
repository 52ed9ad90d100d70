// The SHA-256 checksum of an input file's bytes, as sha256sum shows it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace lodscan {

// The SHA-256 of `bytes`: 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

// The SHA-256 of every byte of an open file, read from its start; the file is then set back
// to its start, so that its reader sees it as just opened. Empty when the file cannot be
// read from its start again (a pipe or a terminal): it has no checksum that a reader could
// compare.
std::string FileSha256Hex(std::FILE* file);

}  // namespace lodscan
