// The rows after the map: one individual each, its phenotypes then its genotypes.
#include <algorithm>
#include <cmath>
#include <limits>

#include "import/covariates.h"
#include "import/cross_rows.h"
#include "import/genotype_codes.h"
#include "common/tool_error.h"
#include "import/number_text.h"
#include "import/program_limits.h"
#include "run/trait_transform.h"

namespace lodscan::import {

using toolkit::Fail;
using toolkit::Place;

namespace {

// Bundles what reading one row needs, so the helpers below take a single argument; codes is shared
// by every row and gathers what is met.
struct RowReading {
  const std::string& file;
  const CrossLayout& layout;
  const CrossChoices& choices;
  const CsvRecord& row;
  long number;  // the individual's number among the rows after the map, from 1
  GenotypeCodes& codes;
};

// An empty cell is always missing, whatever missing codes were chosen.
bool IsMissing(const CrossChoices& choices, std::string_view cell) {
  return cell.empty() || std::find(choices.missing.begin(), choices.missing.end(), cell) != choices.missing.end();
}

Place CellPlace(const RowReading& r, int c) {
  // Each field keeps its own line, and columns are given from 1, so field 0 is column 1.
  return Place{r.file, r.row.lines[static_cast<size_t>(c)], c + 1, ColumnName(r.layout, c)};
}

// The refusal of a value the transformation chosen cannot take; empty when it can take it.
std::string Untransformable(const CrossChoices& choices, double y) {
  // Written as !(y > 0.0) so that 0 is refused as well as negative values.
  if (choices.transform == TraitTransform::Log && !(y > 0.0)) {
    return "; --transform log takes the log10 of values above 0 only: import with --transform rank, or with "
           "--transform none to analyse the trait as measured";
  }
  // None and rank take any number, so only log and fixed can refuse a value.
  if (choices.transform != TraitTransform::Fixed) return "";
  if (y < 0.0) {
    return "; the program's trait transformation (--transform fixed) takes no value below 0: import with "
           "--transform none to analyse the trait as measured";
  }
  // A value at or above 0 can still overflow the program's transformation; TransformedTrait is
  // tried here so the fault names the cell.
  if (!std::isfinite(TransformedTrait(y))) {
    return ", too large for the program's trait transformation (--transform fixed): import with --transform none "
           "to analyse the trait as measured";
  }
  return "";
}

// The value of trait t, NaN when it is missing.
double ReadTrait(const RowReading& r, size_t t, int& decimals) {
  const int c = r.layout.traitColumns[t];
  const std::string_view cell = Trimmed(r.row.fields[static_cast<size_t>(c)]);
  // A missing value returns before decimals is set, so it keeps the 0 ReadRow gave it and does not
  // widen the trait's decimals.
  if (IsMissing(r.choices, cell)) return std::numeric_limits<double>::quiet_NaN();
  Number trait;
  const auto individual = [&] { return "individual " + std::to_string(r.number) + " has the value " + std::string(cell); };
  const NumberStatus status = ParseNumber(cell, trait);
  if (status == NumberStatus::NotANumber) {
    // The hint is only added when the trait was not named, since a text column may have been
    // picked as the trait by default.
    const char* hint = r.choices.TraitNamed() ? "" : "; name the trait to analyse with --trait";
    Fail(CellPlace(r, c), NotANumber("trait value", cell) + hint);
  }
  if (status == NumberStatus::OutOfRange) Fail(CellPlace(r, c), individual() + ", beyond the range of numbers");
  const std::string refusal = Untransformable(r.choices, trait.value);
  if (!refusal.empty()) Fail(CellPlace(r, c), individual() + refusal);
  decimals = trait.decimals;
  return trait.value;
}

int GenotypeCode(const RowReading& r, int c) {
  const std::string_view cell = Trimmed(r.row.fields[static_cast<size_t>(c)]);
  // GenotypeCodes turns the cell into a number and may fail with this cell's place and the
  // individual's number; a result of 0 is counted as missing by Keep.
  return r.codes.Number(cell, CodePlace{CellPlace(r, c), r.number});
}

// "the trait (NAME)", "a trait" or, with covariates, "... and every covariate": what a kept individual has.
std::string WhatIsKept(const Cross& cross) {
  const std::string traits = cross.traits.size() == 1 ? "the trait (" + cross.traits[0].name + ")" : "a trait";
  return cross.covariates.empty() ? traits : traits + " and of every covariate";
}

void Keep(const RowReading& r, Individual individual, const std::vector<int>& decimals, Cross& cross) {
  // Checked before the push, so with MAX_INDIVIDUALS already kept the next individual with a value
  // fails and names its row number.
  if (static_cast<int>(cross.individuals.size()) == MAX_INDIVIDUALS) {
    const std::string counts = "the data file declares its counts in four columns";
    const std::string what = cross.traits.size() == 1 && cross.covariates.empty()
                                 ? "the trait (" + cross.traits[0].name + "; " + counts + ")"
                                 : WhatIsKept(cross) + "; " + counts;
    Fail(Place{r.file, r.row.line}, "individual " + std::to_string(r.number) +
                                        " is one too many: the program takes at most " +
                                        std::to_string(MAX_INDIVIDUALS) + " individuals with a value of " + what);
  }
  // Missing genotypes are counted only among kept individuals, so the summary's counts are of the
  // individuals written.
  for (size_t m = 0; m < individual.codes.size(); ++m) {
    if (individual.codes[m] == 0) ++cross.markers[m].missing;
  }
  for (size_t t = 0; t < cross.traits.size(); ++t) {
    if (std::isnan(individual.traits[t])) {
      ++cross.traits[t].missing;
    } else {
      // A trait's decimals are the most shown by any of its values, so the range in the summary is
      // printed to that precision.
      cross.traits[t].decimals = std::max(cross.traits[t].decimals, decimals[t]);
    }
  }
  cross.individuals.push_back(std::move(individual));
}

// The covariates' values in the order met in the file, every row's, the first few.
void NoteCovariateValues(const RowReading& r, Cross& cross) {
  // Runs before a row may be left out, so values of every row are noted; up to FIRST_MET distinct,
  // non-missing values are kept in the order met.
  for (size_t k = 0; k < cross.covariates.size(); ++k) {
    std::vector<std::string>& met = cross.covariates[k].firstMet;
    const std::string_view cell = Trimmed(r.row.fields[static_cast<size_t>(r.layout.covariateColumns[k])]);
    if (met.size() < FIRST_MET && !IsMissing(r.choices, cell) && std::find(met.begin(), met.end(), cell) == met.end())
      met.emplace_back(cell);
  }
}

void ReadRow(const RowReading& r, Cross& cross) {
  // The row's width is checked first, so the column indices used below fall inside the row.
  CheckWidth(r.file, r.row, r.layout);
  NoteCovariateValues(r, cross);
  Individual individual;
  individual.line = r.row.line;
  individual.codes.reserve(r.layout.markerColumns.size());
  // Genotype codes are read before the row may be left out, so every row's codes go through
  // GenotypeCodes, including rows later dropped.
  for (int c : r.layout.markerColumns) individual.codes.push_back(GenotypeCode(r, c));
  std::vector<int> decimals(cross.traits.size(), 0);
  bool valued = false;
  for (size_t t = 0; t < cross.traits.size(); ++t) {
    individual.traits.push_back(ReadTrait(r, t, decimals[t]));
    valued = valued || !std::isnan(individual.traits.back());
  }
  // An individual without a value of the trait (of any trait, when several) is left out.
  if (!valued) {
    ++cross.leftOut;
    return;
  }
  // One missing covariate leaves the whole individual out; its other levels read so far are
  // dropped with it.
  for (int c : r.layout.covariateColumns) {
    const std::string_view cell = Trimmed(r.row.fields[static_cast<size_t>(c)]);
    if (IsMissing(r.choices, cell)) {
      ++cross.leftOutCovariate;
      return;
    }
    individual.levels.emplace_back(cell);
  }
  Keep(r, std::move(individual), decimals, cross);
}

}  // namespace

void ReadIndividualRows(CsvReader& csv, const CrossLayout& layout, const CrossChoices& choices, Cross& cross) {
  CsvRecord row;
  long number = 0;
  GenotypeCodes codes(choices);
  while (csv.Next(row)) ReadRow(RowReading{csv.file(), layout, choices, row, ++number, codes}, cross);
  // Zero means the file had no row after the map, which is told apart from rows that were all left
  // out.
  if (number == 0) Fail(Place{csv.file(), csv.line()}, "no individual: the file ends after its three map rows");
  if (cross.individuals.empty()) {
    const std::string what = cross.traits.size() == 1 && cross.covariates.empty()
                                 ? "trait " + cross.traits[0].name
                                 : WhatIsKept(cross);
    Fail(Place{csv.file(), 0}, "no individual has a value of " + what);
  }
  // Run only after every row is read, since resolving codes and covariates needs all the values
  // met.
  codes.Resolve(cross);
  ResolveCovariates(cross);
}

}  // namespace lodscan::import
