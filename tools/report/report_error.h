// The one failure of the report command: a message for the user, and the exit status 1.
#pragma once

#include <stdexcept>
#include <string>

namespace lodscan::report_tool {

struct ReportError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "<file>, line <n>: <what>", the form of every message about a line of an input file.
inline std::string AtLine(const std::string& file, long line, const std::string& what) {
  return file + ", line " + std::to_string(line) + ": " + what;
}

}  // namespace lodscan::report_tool
