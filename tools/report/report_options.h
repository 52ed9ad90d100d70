// The command line of lodscan-report: the files to read and the picture to write.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace lodscan::report_tool {

struct ReportOptions {
  std::vector<std::string> files;  // RESULTFILE [DATAFILE]; none: the names of lodscan.par
  std::string picture;             // empty: the result file's name with .svg
  std::string size;                // --size WIDTHxHEIGHT or WIDTH, pixels; empty: 1000x480
  std::string tsv;                 // --tsv DIR; empty: no tables
};

// The page size of --size: "WIDTHxHEIGHT", or "WIDTH" with the height at 0.48 of it; each
// from MIN_PAGE to MAX_PAGE pixels. A fault is a UsageError.
struct PageSize {
  double width = 1000, height = 480;
};
inline constexpr int MIN_PAGE_WIDTH = 480, MIN_PAGE_HEIGHT = 300, MAX_PAGE = 10000;
PageSize ParsePageSize(const std::string& text);

// -o FILE, --size, --tsv and the file names, read into `options`.
void AddReportOptions(CLI::App& app, ReportOptions& options);

// The text of --help, ending with a line end.
std::string ReportUsage();

inline constexpr char REPORT_PROGRAM[] = "lodscan-report";
inline constexpr char REPORT_VERSION[] = "lodscan-report 1.0";

}  // namespace lodscan::report_tool
