// The files of one report: from the command line, or from lodscan.par in the current folder.
#pragma once

#include <string>

#include "report/report_options.h"

namespace lodscan::report_tool {

struct ReportInputs {
  std::string resultFile;
  std::string dataFile;  // empty: no marker map
  std::string picture;
};

// Names missing from the command line come from lodscan.par (read only when the command
// line names no result file); the picture is the result file's name with .svg. A picture
// that would replace one of the inputs is refused.
ReportInputs ResolveInputs(const ReportOptions& options);

// "hyper.res" gives "hyper.svg"; a name without extension gets ".svg".
std::string DefaultPictureName(const std::string& resultFile);

}  // namespace lodscan::report_tool
