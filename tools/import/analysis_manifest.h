// The folder manifest analysis.tsv: what an analysis folder was made from, as rows of fields.
#pragma once

#include <string>
#include <vector>

#include "core/field_table.h"
#include "import/cross.h"
#include "import/cross_reader.h"
#include "import/written_columns.h"

namespace lodscan::import {

inline constexpr const char* ANALYSIS_MANIFEST = "analysis.tsv";
inline constexpr const char* MANIFEST_FORMAT = "lodscan analysis folder 1";

struct ManifestFacts {
  std::string source;                   // the CSV as named on the command line
  std::string dataFile, parameterFile;  // as the control file names them
  const Cross& cross;
  const std::vector<int>& labels;  // one per group
  TraitTransform transform;
  const std::vector<TraitWayBack>& traits;  // one per trait of the cross
};

// The rows, in this order: format, source, data_file, parameter_file, cross (bc, dh, riself
// or risib), genotypes (CODE1,CODE3), chromosome g for each group g from 1, then label g for
// each, whole_genome (TRUE/FALSE), left_out k for each chromosome of the CSV not taken,
// transform (none, fixed, log or rank), then for each trait column c = 1..T its trait,
// trait_scale and trait_offset rows (NA where the analysed scale does not map back
// linearly). A folder of several traits, of a log or rank transformation or with
// covariates goes on with trait_transform and trait_missing c for each trait, then for
// each covariate column c = T+1..T+C its covariate, covariate_parameter and covariate_kind
// rows, covariate_zero and covariate_one for the two-level ones and covariate_centre for
// the numeric ones; each field's rows together. Numbers are written in their shortest text
// that reads back to the same double. Throws std::invalid_argument for a value holding a
// tab or a line end (the names are checked before).
FieldTable BuildManifest(const ManifestFacts& facts);

}  // namespace lodscan::import
