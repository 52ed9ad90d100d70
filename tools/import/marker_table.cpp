// The marker table markers.tsv written beside the data file: each marker's name, chromosome, position, group and number.
#include "import/marker_table.h"

#include <cstdio>

namespace lodscan::import {

namespace {

std::string Cell(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

std::string Position(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

}  // namespace

std::string BuildMarkerTable(const Cross& cross) {
  std::string table = "name\tchromosome\tposition\tgroup\tindex\n";
  for (size_t g = 0; g < cross.groups.size(); ++g) {
    const Group& group = cross.groups[g];
    for (int k = group.first; k < group.first + group.count; ++k) {
      const Marker& m = cross.markers[static_cast<size_t>(k)];
      table += Cell(m.name) + "\t" + Cell(group.chromosome) + "\t" + Position(m.position, m.decimals) + "\t" +
               std::to_string(g + 1) + "\t" + std::to_string(k + 1) + "\n";
    }
  }
  return table;
}

}  // namespace lodscan::import
