// The command line of lodscan-report: file names, the picture's name, --help and --version.
#pragma once

#include <string>
#include <vector>

#include "report_error.h"

namespace lodscan::report_tool {

// A command line that cannot be followed (exit status 2).
struct UsageError : ReportError {
  using ReportError::ReportError;
};

struct CommandLine {
  enum class Action { Report, Help, Version } action = Action::Report;
  std::string resultFile;  // empty: the names of lodscan.par
  std::string dataFile;    // empty: none, or the one of lodscan.par
  std::string picture;     // empty: the result file's name with .svg
};

// Arguments without the program's name:
//   [-o FILE.svg] [RESULTFILE [DATAFILE]], --help, --version; "--" ends the options.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();
std::string VersionText();

}  // namespace lodscan::report_tool
