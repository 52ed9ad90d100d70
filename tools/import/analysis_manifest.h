// The folder manifest analysis.tsv: what an analysis folder was made from, as rows of fields.
#pragma once

#include <string>
#include <vector>

#include "core/field_table.h"
#include "import/cross.h"
#include "import/cross_reader.h"

namespace lodscan::import {

inline constexpr const char* ANALYSIS_MANIFEST = "analysis.tsv";
inline constexpr const char* MANIFEST_FORMAT = "lodscan analysis folder 1";

struct ManifestFacts {
  std::string source;                   // the CSV as named on the command line
  std::string dataFile, parameterFile;  // as the control file names them
  const Cross& cross;
  const std::vector<int>& labels;  // one per group
  TraitTransform transform;
  double traitScale = 0.0, traitOffset = 0.0;  // under TraitTransform::None: measured = offset + scale x analysed
};

// The rows, in this order: format, source, data_file, parameter_file, cross (bc), genotypes
// (CODE1,CODE3), chromosome g for each group g from 1, then label g for each, whole_genome
// (TRUE/FALSE), left_out k for each chromosome of the CSV not taken, transform (none or
// fixed), then trait, trait_scale and trait_offset of trait column 1 (NA under fixed). Numbers
// are written in their shortest text that reads back to the same double. Throws
// std::invalid_argument for a value holding a tab or a line end (the names are checked before).
FieldTable BuildManifest(const ManifestFacts& facts);

}  // namespace lodscan::import
