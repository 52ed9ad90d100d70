// The data file of an imported cross: dimensions, format texts fitted to the values, map and individuals.
#pragma once

#include <string>
#include <vector>

#include "import/cross.h"

namespace lodscan::import {

struct DataFileText {
  std::string text;
  std::vector<double> traitAsRead;  // the trait values as the program reads them from the text
  std::string individualFormat;     // the format text of an individual record
};

// One trait (the analysed one); the group label of each marker from `labels` (one per
// group). Lines end with LF.
DataFileText BuildDataFile(const Cross& cross, const std::vector<int>& labels, const std::string& title);

}  // namespace lodscan::import
