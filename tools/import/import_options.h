// The command line of lodscan-import.
#pragma once

#include <CLI/CLI.hpp>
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
  std::uint64_t maxBytes = MAX_CSV_BYTES;  // not on the command line; tests make it small
};

// The command line as written: lists still comma-separated.
struct ImportArguments {
  std::vector<std::string> csv;  // one name, or a fault
  std::string trait, covariates, cross, chromosomes, genotypes, missing, dir, transform, near, colocated;
};

// lodscan-import CROSS.csv [--trait NAME[,NAME...]|all] [--covariate NAME[,NAME...]]
// [--cross bc|dh|riself|risib] [--chr LIST] [--genotypes CODE1,CODE3] [--na LIST]
// [--transform none|fixed|log|rank] [--near D] [--colocated warn|merge|best] [-o DIR], read
// into `arguments`; a value given must not be empty.
void AddImportOptions(CLI::App& app, ImportArguments& arguments);

// The options the arguments ask for; a fault is a UsageError.
ImportOptions CheckedOptions(const ImportArguments& arguments);

// The usage text, ending with a line end.
std::string Usage();

inline constexpr char IMPORT_PROGRAM[] = "lodscan-import";
inline constexpr char IMPORT_VERSION[] = "lodscan-import 1.0";

}  // namespace lodscan::import
