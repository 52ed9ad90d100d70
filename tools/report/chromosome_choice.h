// The groups that --chr chooses: by the CSV's chromosome names in analysis.tsv, else by the data file's labels.
#pragma once

#include <string>
#include <vector>

#include "report/folder_manifest.h"
#include "report/marker_map.h"

namespace lodscan::report_tool {

// The names of --chr as given ("1,4,X"): blanks around a name do not count; an empty name
// is a UsageError.
std::vector<std::string> SplitChromosomeList(const std::string& list);

// The group numbers the names choose, in group order. With a manifest a name is a
// chromosome's name as the CSV gives it; without one, a label of the data file (all the
// groups that carry it). A name that is none of these is a UsageError naming it and
// listing the names there are; without a manifest and a map there are none to choose by.
std::vector<int> ChooseGroups(const std::vector<std::string>& names, const FolderManifest& manifest,
                              const MarkerMap* map);

}  // namespace lodscan::report_tool
