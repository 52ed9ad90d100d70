// The names a user knows the groups by: the chromosome names of the folder's analysis.tsv, else the data file's labels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/run_inputs.h"

namespace lodscan {

// The folder manifest that lodscan-import writes beside lodscan.par.
inline constexpr char MANIFEST_NAME[] = "analysis.tsv";

struct GroupNames {
  std::vector<std::string> name;  // name[g] for g = 1..NGROUP; name[0] unused
  bool fromManifest = false;      // the chromosome names of the manifest, else the labels
  std::string warning;            // why a manifest that is there was not used
};

// The label of group g as the data file writes it (its first marker's).
int32_t GroupLabel(const RunInputs& in, int32_t g);

// The groups' names. The manifest at `manifest` (its `chromosome` rows) names them when it
// is there and describes the data file: a row for each group 1..NGROUP and no other, and
// each `label` row the group's label. A manifest that cannot be read or describes other
// groups is not used, and `warning` says why (naming `dataName`); without one the groups
// are named by their labels.
GroupNames NamesOfGroups(const RunInputs& in, const std::string& manifest, const std::string& dataName);

}  // namespace lodscan
