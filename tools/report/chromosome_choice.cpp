// The groups that --chr chooses: by the CSV's chromosome names in analysis.tsv, else by the data file's labels.
#include "report/chromosome_choice.h"

#include <algorithm>

#include "common/tool_error.h"

namespace lodscan::report_tool {

namespace {

// Takes spaces and tabs off both ends, so " X\t" gives "X"; a name of blanks alone gives "", which
// the callers treat as an empty name.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  // The ", " goes only between names, because text is still empty before the first one; {"1","X"}
  // gives "1, X".
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The name of every group: the manifest's chromosome, else the data file's label.
std::vector<std::string> GroupNames(const FolderManifest& manifest, const MarkerMap* map) {
  // With a manifest its chromosome names are used even when a map is given; with neither, the list
  // is empty, and ChooseGroups turns that into a UsageError.
  if (manifest.Present()) return manifest.chromosomes;
  std::vector<std::string> names;
  if (map != nullptr)
    for (const MapGroup& g : map->groups) names.push_back(std::to_string(g.label));
  return names;
}

}  // namespace

std::vector<std::string> SplitChromosomeList(const std::string& list) {
  std::vector<std::string> names;
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    // With no comma left, substr with npos takes the rest of the list. "1, 4" gives "1" and then "
    // 4", trimmed to "4"; "1," or ",1" leaves an empty name, which is an error.
    const std::string name = Trimmed(list.substr(start, comma == std::string::npos ? comma : comma - start));
    if (name.empty()) throw toolkit::UsageError("--chr: an empty name in the list '" + list + "'");
    names.push_back(name);
    if (comma == std::string::npos) return names;
    start = comma + 1;
  }
}

std::vector<int> ChooseGroups(const std::vector<std::string>& names, const FolderManifest& manifest,
                              const MarkerMap* map) {
  const std::vector<std::string> groups = GroupNames(manifest, map);
  if (groups.empty()) {
    throw toolkit::UsageError("--chr needs the chromosomes' names: the folder's " + std::string(FOLDER_MANIFEST) +
                              " or the data file's labels (name the data file: lodscan-report RESULTFILE DATAFILE)");
  }
  std::vector<std::string> unknown;
  std::vector<int> chosen;
  for (const std::string& name : names) {
    // Every group whose name matches adds its 1-based number, so a label shared by several groups
    // chooses all of them: groups {"1","2","1"} and the name "1" give 1 and 3.
    const size_t before = chosen.size();
    for (size_t g = 0; g < groups.size(); ++g)
      if (groups[g] == name) chosen.push_back(static_cast<int>(g) + 1);
    // A name that matched nothing goes into the message once, even when --chr gives it twice.
    if (chosen.size() == before && std::find(unknown.begin(), unknown.end(), name) == unknown.end())
      unknown.push_back(name);
  }
  if (!unknown.empty()) {
    std::vector<std::string> there;
    // The names there, without repeats and in first-seen order.
    for (const std::string& g : groups)
      if (std::find(there.begin(), there.end(), g) == there.end()) there.push_back(g);
    // Without a manifest, groups came from the map and are not empty at this point, so map is not
    // null here.
    const std::string what = manifest.Present() ? "chromosomes of " + manifest.file : "labels of " + map->file;
    throw toolkit::UsageError("--chr: no chromosome " + Joined(unknown) + "; the " + what + " are " + Joined(there));
  }
  // Sorting and then unique puts the numbers in group order, each once, even when --chr names a
  // chromosome twice or two names reach one group.
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  return chosen;
}

}  // namespace lodscan::report_tool
