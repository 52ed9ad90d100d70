// The picture's title: the trait's name when the run's files give it, else the result file's name.
#include "report/plot_title.h"

namespace lodscan::report_tool {

namespace {

constexpr char BLANKS[] = " \t";

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(BLANKS);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

// The name after the word "trait", or empty.
std::string TraitName(const std::string& title) {
  for (size_t at = title.find("trait "); at != std::string::npos; at = title.find("trait ", at + 1)) {
    const bool word = at == 0 || title[at - 1] == ' ';
    if (!word) continue;
    const size_t start = at + 6;
    const std::string name = Trimmed(title.substr(start, title.find_first_of(";,", start) - start));
    if (!name.empty()) return name;
  }
  return "";
}

}  // namespace

std::string PlotTitle(const MarkerMap* map, const std::string& resultFile) {
  if (map != nullptr) {
    const std::string trait = TraitName(map->title);
    if (!trait.empty()) return "LOD profile of " + trait;
    const std::string line = Trimmed(map->title);
    if (!line.empty()) return line;
  }
  return "LOD profile of " + resultFile;
}

}  // namespace lodscan::report_tool
