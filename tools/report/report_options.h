// The command line of lodscan-report: the files to read, the picture to write, the levels and intervals.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "report/analysis.h"

namespace lodscan::report_tool {

struct ReportOptions {
  std::vector<std::string> files;  // RESULTFILE [DATAFILE]; none: the names of lodscan.par
  std::string picture;             // empty: the result file's name with .svg
  std::string size;                // --size WIDTHxHEIGHT or WIDTH, pixels; empty: DEFAULT_WIDTH x DEFAULT_HEIGHT
  std::string tsv;                 // --tsv DIR; empty: no tables
  std::string chromosomes;         // --chr LIST; empty: every group
  std::string alpha;               // --alpha LIST; empty: 0.10,0.05,0.01
  std::string interval;            // --interval stretch|lodint|bayes; empty: stretch
  std::string drop;                // --drop D; empty: 1.5
  std::string trait;               // --trait NAME: one trait of a run of many; empty: the whole study
  std::string traitPositions;      // --trait-positions FILE; empty: traits in their order
  std::vector<std::string> pool;   // --pool FILE...: result files whose permutation maxima are pooled
};

// The page size of --size: "WIDTHxHEIGHT", or "WIDTH" with the height at `heightShare` of
// it; each from MIN_PAGE to MAX_PAGE pixels. A fault is a UsageError.
inline constexpr int DEFAULT_WIDTH = 2126, DEFAULT_HEIGHT = 1020;  // 180 mm wide at 300 dpi
struct PageSize {
  double width = DEFAULT_WIDTH, height = DEFAULT_HEIGHT;
};
inline constexpr int MIN_PAGE_WIDTH = 480, MIN_PAGE_HEIGHT = 300, MAX_PAGE = 10000;
PageSize ParsePageSize(const std::string& text, double heightShare = 0.48);

// --alpha, --interval and --drop; a fault is a UsageError. Levels come largest first,
// each once, at most MAX_ALPHA_LEVELS of them.
inline constexpr size_t MAX_ALPHA_LEVELS = 6;
// A drop is at most this many LOD, with at most five decimals (the result file's).
inline constexpr double MAX_DROP = 100;
ReportChoices ParseReportChoices(const ReportOptions& options);

// -o FILE, --size, --tsv, --chr, --alpha, --interval, --drop and the file names, read into `options`.
void AddReportOptions(CLI::App& app, ReportOptions& options);

// The text of --help, ending with a line end.
std::string ReportUsage();

inline constexpr char REPORT_PROGRAM[] = "lodscan-report";
inline constexpr char REPORT_VERSION[] = "lodscan-report 1.0";

}  // namespace lodscan::report_tool
