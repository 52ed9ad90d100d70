// The folder manifest lodscan-import writes (analysis.tsv): each group's chromosome, and whether that is the whole genome.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "report/marker_map.h"

namespace lodscan::report_tool {

inline constexpr char FOLDER_MANIFEST[] = "analysis.tsv";
inline constexpr char FOLDER_MANIFEST_FORMAT[] = "lodscan analysis folder ";

struct FolderManifest {
  std::string file;                      // empty: no manifest (a folder of an older import, or made by hand)
  std::vector<std::string> chromosomes;  // the CSV's name of group g at g-1
  std::vector<int> labels;               // the data file's label of group g at g-1, when the rows give them
  bool wholeGenome = true;               // false: the folder holds a chosen subset of the CSV's chromosomes
  std::vector<std::string> leftOut;      // the CSV's chromosomes not taken
  std::vector<std::pair<int64_t, std::string>> traits;  // the `trait` rows: the data file's trait column and its name

  bool Present() const { return !file.empty(); }
};

// analysis.tsv in the folder of the result file (the current folder for a name without
// one), when there is one; else a manifest that is not Present. A manifest that is there
// but broken is a ToolError naming the file and the line.
FolderManifest ReadFolderManifest(const std::string& resultFile);
FolderManifest ReadFolderManifestFile(const std::string& file);

// A manifest of another folder than the data file's: a different number of groups, or
// another label for a group, is a ToolError naming the manifest.
void CheckManifestAgainstMap(const FolderManifest& manifest, const MarkerMap& map);

}  // namespace lodscan::report_tool
