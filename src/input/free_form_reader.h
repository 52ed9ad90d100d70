// Free-form reads of the console answers, and whole-line reads of the keyboard.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace lodscan {

// A stream of lines read free-form (the keyboard, or a stream given by a test).
struct FreeInput {
  std::FILE* in = nullptr;
  const char* name = "console";  // named in the run-time error reports
  long lineNo = 0;
};

// One free-form read into one destination. The read starts on the next line of the
// stream; a null value or "/" leaves the destination unchanged; what follows the value
// on its line is ignored. Errors end the run with the run-time error report.
void FreeFormRead(FreeInput& input, double& value);
void FreeFormRead(FreeInput& input, int32_t& value);

// Reads one whole line (without its line end); false at the end of the stream.
bool ReadWholeLine(FreeInput& input, std::string& line);

}  // namespace lodscan
