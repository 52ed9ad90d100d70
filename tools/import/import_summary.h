// The short report of an import: traits, cross, individuals, covariates, groups, missing genotypes, warnings.
#pragma once

#include <string>
#include <vector>

#include "import/cross.h"
#include "import/cross_reader.h"
#include "import/trait_scale.h"

namespace lodscan::import {

struct ImportReport {
  const Cross& cross;
  const std::vector<int>& labels;    // one per group
  const TraitScale& scale;  // of the traits as the program fits them
  TraitTransform transform;
  std::string dir;
  std::vector<std::string> files;
};

// Lines ending with LF.
std::string Summary(const ImportReport& report);

// When --chr takes fewer chromosomes than the model can take: the warning that the folder's
// permutation thresholds are over the chosen chromosomes only (no line end).
std::string SubsetWarning(const Cross& cross);

}  // namespace lodscan::import
