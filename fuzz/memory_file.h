// Files in memory for the fuzz targets: read from bytes, or written to nowhere.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace lodscan::fuzz {

// A file open for reading that holds a copy of `content`.
std::FILE* OpenMemoryFile(std::string_view content);

// A file open for writing that takes every byte and keeps none.
std::FILE* OpenDiscardFile();

// Closes every memory file still open: a run that ends early leaves its units open.
void CloseLeftMemoryFiles();

// The parts of `data` between lines that hold only `mark` (at most `count` parts; the last
// takes the rest, missing parts are empty).
std::vector<std::string> SplitSections(std::string_view data, std::string_view mark, size_t count);

}  // namespace lodscan::fuzz
