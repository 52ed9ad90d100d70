// The data file of an imported cross: dimensions, format texts fitted to the values, map and individuals.
#pragma once

#include <string>
#include <vector>

#include "import/cross.h"

namespace lodscan::import {

// The trait values to write and the decimals to show.
struct WrittenTrait {
  std::vector<double> values;  // one per individual of the cross
  int decimals = 0;
};

struct DataFileText {
  std::string text;
  std::vector<double> traitAsRead;  // the trait values as the program reads them from the text
  std::string individualFormat;     // the format text of an individual record
};

// One trait (the analysed one, its values from `trait`); the group label of each marker
// from `labels` (one per group). Lines end with LF.
DataFileText BuildDataFile(const Cross& cross, const std::vector<int>& labels, const WrittenTrait& trait,
                           const std::string& title);

}  // namespace lodscan::import
