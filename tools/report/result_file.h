// A whole result file: the scan of every group, the maximum line and the permutation maxima.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lodscan::report_tool {

struct ScanPoint {
  double position = 0.0;  // cM
  int marker = 0;         // the marker at or before the position; 0 while it is not known
  double lod = 0.0;       // as written, five decimals
  long line = 0;
  bool markerStars = false;  // the file shows asterisks for the marker: it comes from the map
};

struct GroupScan {
  int group = 0;  // numbered as lodscan numbers groups: runs of equal labels in the data file
  long headerLine = 0;
  std::vector<ScanPoint> points;
  bool groupStars = false;  // the file shows asterisks: the number follows the one before, 1000 at least
};

struct ResultFile {
  std::string file;
  std::vector<GroupScan> groups;
  std::optional<double> nullLikelihood;  // LH0 of line 1: the log10 likelihood without a QTL
  bool hasMaximum = false;  // a run that ended early has no MAX.LOD line
  double maximumLod = 0.0;
  std::vector<double> permutationMaxima;  // permutation 1, 2, ...

  size_t PositionCount() const;
};

// Reads a result file, checking the order of its lines: the null-fit line, then every
// scanned group's header and its position lines, the MAX.LOD line, the permutation lines.
// Any fault is a ToolError naming the file and the line.
ResultFile ReadResultFile(const std::string& file);

}  // namespace lodscan::report_tool
