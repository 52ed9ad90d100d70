// An open text file as the field reader sees it: a sequence of lines, read one by one.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "core/limits.h"

namespace lodscan {

struct TextUnit {
  std::FILE* file = nullptr;
  char name[TEXT_LEN + 1] = {};  // NUL-terminated, for error reports
  long lineNo = 0;               // number of the line last taken; 0 before the first
  std::string line;              // data of the line last taken (up to its CR or LF)
  bool ended = false;            // the end of the file has been met
};

// Copies name[0..n) without its leading and trailing blanks into out (TEXT_LEN + 1
// characters: at most TEXT_LEN kept, NUL-terminated); returns the length kept.
size_t CopyTrimmedName(const char* name, size_t n, char* out);

// Starts reading `file` (already open) at its first line; `name` is for the reports
// (NUL-terminated; leading and trailing blanks are dropped, at most TEXT_LEN kept).
void UnitAttach(TextUnit& unit, std::FILE* file, const char* name);
// Closes the file (if any) and forgets it.
void UnitClose(TextUnit& unit);

// Takes the unit's next line into unit.line and counts it in unit.lineNo; false (and
// `ended` set) when the file has no further line.
bool UnitNextLine(TextUnit& unit);

// Reads one line of `file` into `line`: the data up to the first CR or LF, the rest up
// to the LF skipped. A last line without LF counts; false when no character is left.
bool ReadLineData(std::FILE* file, std::string& line);

}  // namespace lodscan
