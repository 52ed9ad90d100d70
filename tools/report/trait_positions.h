// The genome position of each trait (--trait-positions FILE), as of an expression trait's gene: its chromosome and cM.
#pragma once

#include <map>
#include <string>

namespace lodscan::report_tool {

struct TraitPosition {
  std::string chromosome;  // as the folder names it: the CSV's name, else the data file's label
  double cM = 0;
  long line = 0;
};

struct TraitPositions {
  std::string file;
  std::map<std::string, TraitPosition> byTrait;  // by the trait's name

  // The position of a trait; null when the file gives none.
  const TraitPosition* Of(const std::string& trait) const;
};

// Reads a tab-separated table with a header line, then one row per trait: its name, its
// chromosome and its position in cM (the first three columns; more are passed over); NA as
// the chromosome or the position gives the trait no position. A row
// of another number of cells than the header, fewer than three, an empty name or
// chromosome, a position that is not a number, or a trait given twice is a ToolError
// naming the file and the line.
TraitPositions ReadTraitPositions(const std::string& file);

}  // namespace lodscan::report_tool
