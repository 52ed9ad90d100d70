// The marker map of a data file: markers, their positions, and the groups they form.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lodscan::report_tool {

struct MapGroup {
  int label = 0;     // the data file's label of the group
  size_t first = 0;  // markers first..last, counted from 1
  size_t last = 0;
};

struct MarkerMap {
  std::string file;
  std::string title;              // the data file's title line
  std::vector<int> labels;        // marker k at index k-1
  std::vector<double> positions;  // cM
  std::vector<MapGroup> groups;   // group g at index g-1

  size_t MarkerCount() const { return positions.size(); }
  double PositionOf(size_t marker) const { return positions.at(marker - 1); }
};

// Groups are runs of equal labels in marker order, numbered 1, 2, ... as lodscan does.
MarkerMap BuildMarkerMap(std::string file, std::vector<int> labels, std::vector<double> positions);

// Reads the map of a data file.
MarkerMap ReadMarkerMap(const std::string& file);

}  // namespace lodscan::report_tool
