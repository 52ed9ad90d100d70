// The command line of lodscan-report: the files to read and the picture to write.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace lodscan::report_tool {

struct ReportOptions {
  std::vector<std::string> files;  // RESULTFILE [DATAFILE]; none: the names of lodscan.par
  std::string picture;             // empty: the result file's name with .svg
};

// -o FILE and up to two file names, read into `options`.
void AddReportOptions(CLI::App& app, ReportOptions& options);

// The text of --help, ending with a line end.
std::string ReportUsage();

inline constexpr char REPORT_PROGRAM[] = "lodscan-report";
inline constexpr char REPORT_VERSION[] = "lodscan-report 1.0";

}  // namespace lodscan::report_tool
