// The marker map of a data file: markers, their positions, and the groups they form.
#include "report/marker_map.h"

#include <utility>

#include "report/lodscan_adapter.h"

namespace lodscan::report_tool {

// Groups are runs of consecutive markers with the same label, numbered from 1. A label that
// returns after another opens a new group: labels 1, 1, 2, 1 give {1, 1..2}, {2, 3..3}, {1, 4..4}.
// No markers means no groups.
MarkerMap BuildMarkerMap(std::string file, std::vector<int> labels, std::vector<double> positions) {
  MarkerMap map;
  map.file = std::move(file);
  map.labels = std::move(labels);
  map.positions = std::move(positions);
  for (size_t k = 1; k <= map.labels.size(); ++k) {
    const int label = map.labels[k - 1];
    if (map.groups.empty() || map.groups.back().label != label) map.groups.push_back(MapGroup{label, k, k});
    map.groups.back().last = k;
  }
  return map;
}

// The title is set apart because BuildMarkerMap takes only the file, labels and positions.
MarkerMap ReadMarkerMap(const std::string& file) {
  MapColumns columns = ReadMapColumns(file);
  MarkerMap map = BuildMarkerMap(file, std::move(columns.labels), std::move(columns.positions));
  map.title = std::move(columns.title);
  return map;
}

}  // namespace lodscan::report_tool
