// The data file of an imported cross: dimensions, format texts fitted to the values, map and individuals.
#pragma once

#include <string>
#include <vector>

#include "import/cross.h"
#include "import/written_columns.h"

namespace lodscan::import {

struct DataFileText {
  std::string text;
  std::vector<std::vector<double>> columnsAsRead;  // the trait columns as the program reads them (NaN: NA)
  std::string individualFormat;                    // the format text of an individual record
};

// The trait columns from `columns` (the traits, then the covariates), in one real field
// that fits every value, a missing one written NA at the field's right; the group label of
// each marker from `labels` (one per group). Lines end with LF.
DataFileText BuildDataFile(const Cross& cross, const std::vector<int>& labels, const WrittenColumns& columns,
                           const std::string& title);

}  // namespace lodscan::import
