// Whether a result file's groups and markers exist in the marker map it is shown with.
#include "report/map_check.h"

#include <fmt/format.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/tool_error.h"

namespace lodscan::report_tool {

using toolkit::ToolError;
using toolkit::Place;

namespace {

constexpr char NOT_THIS_RUN[] = ": is it the data file of this run?";

[[noreturn]] void Mismatch(const ResultFile& result, long line, const std::string& what) {
  throw ToolError(Place{result.file, line}, what + NOT_THIS_RUN);
}

[[noreturn]] void NotInMap(const ResultFile& result, long line, const std::string& what, const MarkerMap& map) {
  Mismatch(result, line, what + " is not in the marker map of " + map.file);
}

// Positions are written with two decimals: a written position may lie this far from its value.
constexpr double WRITTEN_SLACK = 0.0051;
// The step between two written positions may differ from the scan step by up to 0.01.
constexpr double STEP_SLACK = 0.0201;

std::string Cm(double position) { return fmt::format("{:.2f} cM", position); }

// lodscan scans a group from its first marker's position on, one step at a time, as
// long as the position does not pass the last marker.
void CheckScanRange(const ResultFile& result, const GroupScan& g, const MarkerMap& map) {
  const MapGroup& group = map.groups.at(static_cast<size_t>(g.group) - 1);
  const double first = map.PositionOf(group.first);
  const double last = map.PositionOf(group.last);
  const std::vector<ScanPoint>& p = g.points;
  const std::string where = " of group " + std::to_string(g.group) + " in " + map.file;
  if (std::fabs(p.front().position - first) > WRITTEN_SLACK) {
    Mismatch(result, p.front().line,
             "the scan starts at " + Cm(p.front().position) + ", the first marker" + where + " lies at " + Cm(first));
  }
  const bool beyond = p.back().position > last + WRITTEN_SLACK;
  const bool stopsEarly = p.size() > 1 && last >= p.back().position + (p[1].position - p[0].position) + STEP_SLACK;
  if (beyond || stopsEarly) {
    Mismatch(result, p.back().line,
             "the scan ends at " + Cm(p.back().position) + ", the last marker" + where + " lies at " + Cm(last));
  }
}

}  // namespace

void ResolveStarredMarkers(ResultFile& result, const MarkerMap& map) {
  for (GroupScan& g : result.groups) {
    if (g.group < 1 || static_cast<size_t>(g.group) > map.groups.size()) continue;
    const MapGroup& group = map.groups[static_cast<size_t>(g.group) - 1];
    for (ScanPoint& p : g.points) {
      if (!p.markerStars) continue;
      size_t k = group.first;
      while (k < group.last && map.PositionOf(k + 1) <= p.position + WRITTEN_SLACK) ++k;
      p.marker = static_cast<int>(k);
    }
  }
}

void CheckScanAgainstMap(const ResultFile& result, const MarkerMap& map) {
  for (const GroupScan& g : result.groups) {
    if (static_cast<size_t>(g.group) > map.groups.size()) {
      NotInMap(result, g.headerLine, "group " + std::to_string(g.group), map);
    }
    for (const ScanPoint& p : g.points) {
      if (p.marker < 0 || static_cast<size_t>(p.marker) > map.MarkerCount()) {
        NotInMap(result, p.line, "marker " + std::to_string(p.marker), map);
      }
    }
    CheckScanRange(result, g, map);
  }
}

}  // namespace lodscan::report_tool
