// The summary printed after an import.
#include "import/import_summary.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "import/cross_rows.h"
#include "import/parameter_file_text.h"
#include "import/real_field.h"

namespace lodscan::import {

namespace {

// At most this many traits or markers are named in the lists of the worst missing counts.
constexpr size_t WORST_SHOWN = 5;

// Chooses the singular only for exactly 1, so 0 gives "0 traits".
std::string Counted(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// With one trait the line names it; with several it counts individuals with a value of any of
// them, matching which rows are left out.
std::string Individuals(const Cross& cross) {
  const bool one = cross.traits.size() == 1;
  std::string line = "  individuals: " + std::to_string(cross.individuals.size()) + " with a value of " +
                     (one ? cross.traits[0].name : std::string("at least one trait"));
  if (cross.leftOut > 0)
    line += "; " + std::to_string(cross.leftOut) + (one ? " without one" : " without any") + ", left out";
  if (cross.leftOutCovariate > 0)
    line += "; " + std::to_string(cross.leftOutCovariate) + " without a value of a covariate, left out";
  return line + "\n";
}

// Prints v with the given number of decimals, as "%.*f" with 2 turns 3.14159 into "3.14".
std::string Fixed(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// How the values reach the program, after the range.
std::string HowAnalysed(const ImportReport& r) {
  const std::string written = "written so that the program's fixed transformation gives ";
  switch (r.transform) {
    case TraitTransform::None:
      return "analysed as measured (--transform none): " + written +
             "the values standardised, and the LODs are those of the trait as measured; --transform fixed has "
             "the program transform the values as they are";
    case TraitTransform::Log:
      return "analysed as their log10 (--transform log): " + written +
             "the log10 values standardised, and the LODs are those of the log10 of the trait";
    case TraitTransform::Rank:
      return "analysed as rank-based inverse normal scores (--transform rank: ranks, ties given their mean rank, "
             "to normal quantiles with Blom's offset, (rank - 3/8) / (n + 1/4)): " +
             written + "the scores standardised";
    case TraitTransform::Fixed: break;
  }
  char scaled[128];
  std::snprintf(scaled, sizeof scaled, "mean %.6g, variance %.6g", r.scale.mean, r.scale.variance);
  return std::string("transformed as the program does it (--transform fixed): ") + scaled +
         "; --transform none analyses the trait as measured";
}

// The range of the trait's values.
std::string Range(const Cross& cross, size_t t) {
  // Missing values are NaN and are skipped, so the range covers only the values read.
  double low = INFINITY, high = -INFINITY;
  for (const Individual& i : cross.individuals) {
    if (std::isnan(i.traits[t])) continue;
    low = std::min(low, i.traits[t]);
    high = std::max(high, i.traits[t]);
  }
  return Fixed(low, cross.traits[t].decimals) + " to " + Fixed(high, cross.traits[t].decimals);
}

std::string TraitLine(const ImportReport& r) {
  const Cross& cross = r.cross;
  if (cross.traits.size() == 1)
    return "  trait " + cross.traits[0].name + ": " + Range(cross, 0) + "; " + HowAnalysed(r) + "\n";
  return "  traits: each " + HowAnalysed(r) + "\n";
}

// Several traits: the values missing, and the traits missing most.
std::string MissingTraitValues(const Cross& cross) {
  // Returns nothing for one trait, whose missing values are left out with the individual rather
  // than written.
  if (cross.traits.size() == 1) return "";
  std::vector<size_t> order(cross.traits.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Sorts trait indices by missing count, most first; stable_sort keeps file order among ties, so
  // counts 0, 3, 3 for A, B, C give "B 3, C 3".
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return cross.traits[a].missing > cross.traits[b].missing; });
  long total = 0, traits = 0;
  for (const Trait& t : cross.traits) {
    total += t.missing;
    traits += t.missing > 0 ? 1 : 0;
  }
  if (total == 0) return "  missing trait values: none\n";
  std::string list;
  // Stops at WORST_SHOWN entries or at the first trait with nothing missing, whichever comes
  // first.
  for (size_t k = 0; k < order.size() && k < WORST_SHOWN && cross.traits[order[k]].missing > 0; ++k) {
    const Trait& t = cross.traits[order[k]];
    list += (list.empty() ? "" : ", ") + t.name + " " + std::to_string(t.missing);
  }
  return "  missing trait values (written NA): " + std::to_string(total) + " in " + Counted(traits, "trait", "traits") +
         ", most: " + list + "\n";
}

std::string Covariates(const Cross& cross) {
  std::string text;
  for (size_t k = 0; k < cross.covariates.size(); ++k) {
    const Covariate& c = cross.covariates[k];
    // Covariates are numbered from 1 in their order, and CovariateParameter gives the parameter
    // that holds each coefficient.
    const std::string parameter =
        "its coefficient is parameter " + std::to_string(CovariateParameter(static_cast<int>(k) + 1));
    if (c.kind == CovariateKind::TwoLevel) {
      text += "  covariate " + c.name + ": two levels, " + c.zero + " written 0 (the level met first) and " + c.one +
              " written 1; " + parameter + "\n";
    } else {
      // A numeric covariate is written centred: its value less its mean rounded to the covariate's
      // decimals.
      text += "  covariate " + c.name + ": numeric, written less " + Fixed(c.centre, c.decimals) +
              " (its mean to the decimals shown); " + parameter + "\n";
    }
  }
  return text;
}

std::string Groups(const ImportReport& r) {
  std::string text = "  group  label  markers  chromosome\n";
  for (size_t g = 0; g < r.cross.groups.size(); ++g) {
    const Group& group = r.cross.groups[g];
    // Groups are numbered from 1 in order; the label is the number the program sees, which may
    // differ from the chromosome's name.
    text += fmt::format("  {:5}  {:5}  {:7}  ", g + 1, r.labels[g], group.count) + group.chromosome;
    // A chromosome named other than its label, as "X" with label 20, is flagged so the user can
    // map labels back to names.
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
  // Same ordering as MissingTraitValues: markers by missing count, most first, file order among
  // ties.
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
  // A name made only of letters, digits and . _ - / + can be pasted into a shell as it is.
  const bool plain = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-' || c == '/' || c == '+';
  });
  if (plain) return s;
  std::string quoted = "'";
  // Otherwise the name is put in single quotes and each quote inside becomes '\'', so "my dir's"
  // becomes 'my dir'\''s'.
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string SubsetWarning(const Cross& cross) {
  // The chromosomes the model could take are those imported plus those --chr left out, less X
  // chromosomes, which are not counted among them.
  long couldTake = static_cast<long>(cross.groups.size());
  for (const auto& name : cross.leftOutChromosomes) couldTake += IsXChromosome(name) ? 0 : 1;
  std::string taken;
  for (const Group& g : cross.groups) taken += (taken.empty() ? "" : ", ") + g.chromosome;
  return "--chr takes " + std::to_string(cross.groups.size()) + " of the " + std::to_string(couldTake) +
         " chromosomes the model can take (" + taken +
         "): the thresholds of this folder's permutation test are over the chosen chromosomes only, not "
         "genome-wide";
}

// Builds the report in a fixed order: a headline, the trait choice, the cross, individuals,
// traits, covariates, groups, missing genotypes, co-located markers, warnings, then the files
// written and how to run the analysis.
std::string Summary(const ImportReport& r) {
  const Cross& cross = r.cross;
  const bool one = cross.traits.size() == 1;
  std::vector<std::string> names;
  for (const Trait& t : cross.traits) names.push_back(t.name);
  std::string text = cross.file + ": " +
                     (one ? "trait " + cross.traits[0].name
                          : Counted(static_cast<long>(cross.traits.size()), "trait", "traits")) +
                     ", " + Counted(static_cast<long>(cross.individuals.size()), "individual", "individuals") + ", " +
                     Counted(static_cast<long>(cross.markers.size()), "marker", "markers") + " in " +
                     Counted(static_cast<long>(cross.groups.size()), "group", "groups") + "\n";
  text += (one ? "  trait: " : "  traits: ") + NameList(names) + " (" + cross.traitChoice + ")\n";
  text += "  cross: " + CrossWord(cross.type) + ", " + CrossDescription(cross.type) +
          (cross.type == CrossType::Backcross ? " (--cross dh, riself or risib for another)" : " (--cross)") + "\n";
  text += Individuals(cross) + TraitLine(r) + MissingTraitValues(cross) + Covariates(cross);
  text += Groups(r) + Missing(cross);
  for (const auto& c : cross.changes) text += "  co-located markers: " + c + "\n";
  // The subset warning comes before any other warning.
  if (!cross.wholeGenome) text += "  warning: " + SubsetWarning(cross) + "\n";
  for (const auto& w : cross.warnings) text += "  warning: " + w + "\n";
  std::string files;
  for (const auto& f : r.files) files += (files.empty() ? "" : ", ") + f;
  text += "Wrote " + r.dir + ": " + files + "\n";
  text += "To run the analysis: cd " + ShellWord(r.dir) + " && lodscan\n";
  return text;
}

}  // namespace lodscan::import
