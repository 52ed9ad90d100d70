// The marker table markers.tsv written beside the data file: each marker's name, chromosome, position, group and number.
#pragma once

#include <string>
#include <vector>

#include "import/cross.h"

namespace lodscan::import {

inline constexpr const char* MARKER_TABLE = "markers.tsv";

// Tab-separated, LF line ends, the header line "name chromosome position group index"; one
// row per marker in data-file order: its CSV name and chromosome, its position in cM with
// the decimals the CSV gives, the program's group number (1, 2, ... in file order, not the
// label) and its marker number in the data file. Tabs and line ends inside a name become
// blanks.
std::string BuildMarkerTable(const Cross& cross);

}  // namespace lodscan::import
