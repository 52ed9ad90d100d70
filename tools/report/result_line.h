// One line of a result file, recognised by its layout, with the values the report uses.
#pragma once

#include <string>

#include "report/lodscan_adapter.h"

namespace lodscan::report_tool {

struct ResultLine {
  LineKind kind = LineKind::NullFit;
  int group = 0;                  // ScanHeader: the group number
  bool groupStars = false;        // ScanHeader: asterisks, a group number above 999
  double position = 0.0;          // Position: cM
  int marker = 0;                 // Position: the marker at or before the position
  bool markerStars = false;       // Position: asterisks, a marker number above 999
  double lod = 0.0;               // Position, Maximum, Permutation
  bool hasLikelihood = false;     // NullFit: the log10 likelihood LH0 is a number
  double likelihood = 0.0;        // NullFit: LH0
  long permutation = 0;           // Permutation: its number
  bool permutationStars = false;  // Permutation: the number did not fit its columns
};

// Where a line comes from, for the messages.
struct LinePlace {
  const std::string& file;
  long number;
  bool last;  // the last line of the file
};

// Recognises the line as one of the result file's kinds (the null-fit line only as
// line 1) and takes its values. A line that is no complete line of any kind, or whose
// needed value is not a number as lodscan writes it, is a ToolError naming the line.
// The group and marker numbers may be asterisks (a cross beyond their three columns).
ResultLine ReadResultLine(const std::string& text, const LinePlace& place);

}  // namespace lodscan::report_tool
