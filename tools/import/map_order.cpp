// Markers placed before their predecessor in a group: warned about, as the program warns, and kept as they are.
#include <fmt/format.h>

#include "common/tool_error.h"
#include "import/cross_rows.h"

namespace lodscan::import {

using toolkit::Describe;
using toolkit::Place;

namespace {

// Gives exactly `decimals` places, so a position reads as the CSV wrote it; for example,
// Fixed(12.5, 2) gives "12.50" and Fixed(7, 0) gives "7".
std::string Fixed(double v, int decimals) { return fmt::format("{:.{}f}", v, decimals); }

// k indexes cross.markers and lies past group.first, so marker k - 1 is the predecessor in the
// same group; the message names both markers and their positions.
std::string Warning(const CrossLayout& layout, const Cross& cross, const Group& group, int k) {
  const Marker& before = cross.markers[static_cast<size_t>(k - 1)];
  const Marker& marker = cross.markers[static_cast<size_t>(k)];
  return Describe(Place{cross.file, layout.mapLine, marker.column, "marker " + marker.name}) + ": position " +
         Fixed(marker.position, marker.decimals) + " cM comes before " + Fixed(before.position, before.decimals) +
         " cM of marker " + before.name + " (column " + std::to_string(before.column) + ") on chromosome " +
         group.chromosome + "; the program warns of markers " + std::to_string(k + 1) + " and " + std::to_string(k) +
         " too, and goes on";
}

}  // namespace

void WarnMapOrder(const CrossLayout& layout, Cross& cross) {
  for (const Group& group : cross.groups) {
    // Starting one past each group's first marker keeps every comparison inside one group, and a
    // group of one marker makes no comparison; markers are never reordered, and only a warning is
    // kept.
    for (int k = group.first + 1; k < group.first + group.count; ++k) {
      if (cross.markers[static_cast<size_t>(k)].position < cross.markers[static_cast<size_t>(k - 1)].position)
        cross.warnings.push_back(Warning(layout, cross, group, k));
    }
  }
}

}  // namespace lodscan::import
