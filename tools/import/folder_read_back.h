// The written folder read back through lodscan's own readers and compared with what the import meant to write.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/field_table.h"
#include "import/cross.h"
#include "import/parameter_file_text.h"
#include "import/written_columns.h"

namespace lodscan::import {

// What the import meant the program to read from the folder.
struct MeantFolder {
  std::string dataFile, parameterFile, resultFile;  // names in the control file
  const Cross& cross;                               // markers, groups, individuals' genotype codes
  const std::vector<int>& labels;                   // one per group
  const std::vector<std::vector<double>>& columns;  // trait columns as written (NaN: NA), one value per individual
  const std::vector<TraitWayBack>& traits;          // per trait: empty, or the values the transformation must give
  const std::vector<ParameterLine>& parameters;
  const FieldTable& manifest;  // analysis.tsv
};

// Reads `folder` the way a run of lodscan started there reads it (control file, data file,
// parameter file, with the program's checks) and compares every count, label, position,
// trait and covariate value (NA read as missing), genotype code and parameter with `meant`;
// reads the manifest back as a field table and compares its rows, and its group labels with
// those the program read. The first difference, or a stop or read error of the program,
// ends the import with a message naming the file; the program's own words of a stop are
// quoted, a read error's report is on standard error.
void ReadFolderBack(const std::filesystem::path& folder, const MeantFolder& meant);

}  // namespace lodscan::import
