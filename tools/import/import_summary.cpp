// The summary printed after an import.
#include "import/import_summary.h"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>

#include "import/real_field.h"

namespace lodscan::import {

namespace {

constexpr size_t WORST_SHOWN = 5;

std::string Counted(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Individuals(const Cross& cross) {
  std::string line =
      "  individuals: " + std::to_string(cross.individuals.size()) + " with a value of " + cross.traitName;
  if (cross.leftOut > 0) line += "; " + std::to_string(cross.leftOut) + " without one, left out";
  return line + "\n";
}

std::string Fixed(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

std::string Trait(const ImportReport& r) {
  const auto [low, high] = std::minmax_element(r.cross.individuals.begin(), r.cross.individuals.end(),
                                               [](const Individual& a, const Individual& b) { return a.trait < b.trait; });
  const std::string range = "  trait " + r.cross.traitName + ": " + Fixed(low->trait, r.cross.traitDecimals) +
                            " to " + Fixed(high->trait, r.cross.traitDecimals);
  if (r.transform == TraitTransform::None) {
    return range +
           "; analysed as measured (--transform none): written so that the program's fixed transformation gives "
           "the values standardised, and the LODs are those of the trait as measured; --transform fixed has "
           "the program transform the values as they are\n";
  }
  char scaled[128];
  std::snprintf(scaled, sizeof scaled, "mean %.6g, variance %.6g", r.scale.mean, r.scale.variance);
  return range + "; transformed as the program does it (--transform fixed): " + scaled +
         "; --transform none analyses the trait as measured\n";
}

std::string Groups(const ImportReport& r) {
  std::string text = "  group  label  markers  chromosome\n";
  for (size_t g = 0; g < r.cross.groups.size(); ++g) {
    const Group& group = r.cross.groups[g];
    text += fmt::format("  {:5}  {:5}  {:7}  ", g + 1, r.labels[g], group.count) + group.chromosome;
    if (std::to_string(r.labels[g]) != group.chromosome)
      text += " (not a number of its own: label " + std::to_string(r.labels[g]) + ")";
    if (group.gathered) text += " (its markers were apart in the file, gathered here in file order)";
    text += "\n";
  }
  return text;
}

std::string Missing(const Cross& cross) {
  std::vector<size_t> order(cross.markers.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return cross.markers[a].missing > cross.markers[b].missing; });
  std::string list;
  for (size_t k = 0; k < order.size() && k < WORST_SHOWN && cross.markers[order[k]].missing > 0; ++k) {
    const Marker& m = cross.markers[order[k]];
    list += (list.empty() ? "" : ", ") + m.name + " " + std::to_string(m.missing);
  }
  if (list.empty()) return "  missing genotypes: none\n";
  return "  missing genotypes (of " + std::to_string(cross.individuals.size()) + "), worst markers: " + list + "\n";
}

// The folder name as a shell word.
std::string ShellWord(const std::string& s) {
  const bool plain = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-' || c == '/' || c == '+';
  });
  if (plain) return s;
  std::string quoted = "'";
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string SubsetWarning(const Cross& cross) {
  long couldTake = static_cast<long>(cross.groups.size());
  for (const auto& name : cross.leftOutChromosomes) couldTake += IsXChromosome(name) ? 0 : 1;
  std::string taken;
  for (const Group& g : cross.groups) taken += (taken.empty() ? "" : ", ") + g.chromosome;
  return "--chr takes " + std::to_string(cross.groups.size()) + " of the " + std::to_string(couldTake) +
         " chromosomes the model can take (" + taken +
         "): the thresholds of this folder's permutation test are over the chosen chromosomes only, not "
         "genome-wide";
}

std::string Summary(const ImportReport& r) {
  const Cross& cross = r.cross;
  std::string text = cross.file + ": trait " + cross.traitName + ", " +
                     Counted(static_cast<long>(cross.individuals.size()), "individual", "individuals") + ", " +
                     Counted(static_cast<long>(cross.markers.size()), "marker", "markers") + " in " +
                     Counted(static_cast<long>(cross.groups.size()), "group", "groups") + "\n";
  text += "  trait: " + cross.traitName + " (" + cross.traitChoice + ")\n";
  text += Individuals(cross) + Trait(r) + Groups(r) + Missing(cross);
  for (const auto& c : cross.changes) text += "  co-located markers: " + c + "\n";
  if (!cross.wholeGenome) text += "  warning: " + SubsetWarning(cross) + "\n";
  for (const auto& w : cross.warnings) text += "  warning: " + w + "\n";
  std::string files;
  for (const auto& f : r.files) files += (files.empty() ? "" : ", ") + f;
  text += "Wrote " + r.dir + ": " + files + "\n";
  text += "To run the analysis: cd " + ShellWord(r.dir) + " && lodscan\n";
  return text;
}

}  // namespace lodscan::import
