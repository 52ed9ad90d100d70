// The short report of an import: individuals, groups, missing genotypes, the trait's range, warnings.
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
  const std::vector<double>& trait;  // as the program reads it, before its transformation
  const TraitScale& scale;
  TraitTransform transform;
  std::string dir;
  std::vector<std::string> files;
};

// Lines ending with LF.
std::string Summary(const ImportReport& report);

}  // namespace lodscan::import
