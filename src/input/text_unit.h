// An open text file as the field reader sees it: a sequence of lines, read one by one.
#pragma once

#include <cstdio>
#include <string>

#include "run/run_state.h"

namespace lodscan {

struct TextUnit {
  std::FILE* file = nullptr;
  char name[TEXT_LEN + 1] = {};  // NUL-terminated, for error reports
  long lineNo = 0;               // number of the line last taken; 0 before the first
  std::string line;              // data of the line last taken (up to its CR or LF)
  bool ended = false;            // the end of the file has been met
};

// Starts reading `file` (already open) at its first line; `name` is for the reports.
void UnitAttach(TextUnit& unit, std::FILE* file, const char* name);
void UnitClose(TextUnit& unit);

}  // namespace lodscan
