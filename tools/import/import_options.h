// The command line of lodscan-import.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "import/cross_reader.h"
#include "import/csv_reader.h"

namespace lodscan::import {

struct ImportOptions {
  std::string csv;
  std::string dir;  // empty: the CSV's path without its extension
  CrossChoices choices;
  bool help = false;
  std::uint64_t maxBytes = MAX_CSV_BYTES;  // not on the command line; tests make it small
};

// lodscan-import CROSS.csv [--trait NAME] [--chr LIST] [--genotypes CODE1,CODE3]
// [--na LIST] [-o DIR]; lists are comma-separated. A fault is a UsageError.
ImportOptions ParseOptions(const std::vector<std::string>& args);

// The usage text, ending with a line end.
std::string Usage();

}  // namespace lodscan::import
