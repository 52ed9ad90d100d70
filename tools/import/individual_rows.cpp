// The rows after the map: one individual each, its phenotypes then its genotypes.
#include <algorithm>
#include <cmath>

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

struct RowReading {
  const std::string& file;
  const CrossLayout& layout;
  const CrossChoices& choices;
  const CsvRecord& row;
  long number;  // the individual's number among the rows after the map, from 1
  GenotypeCodes& codes;
};

bool IsMissing(const CrossChoices& choices, std::string_view cell) {
  return cell.empty() || std::find(choices.missing.begin(), choices.missing.end(), cell) != choices.missing.end();
}

Place CellPlace(const RowReading& r, int c) {
  return Place{r.file, r.row.lines[static_cast<size_t>(c)], c + 1, ColumnName(r.layout, c)};
}

// The trait value; false when it is missing.
bool ReadTrait(const RowReading& r, Number& trait) {
  const int c = r.layout.traitColumn;
  const std::string_view cell = Trimmed(r.row.fields[static_cast<size_t>(c)]);
  if (IsMissing(r.choices, cell)) return false;
  const std::string individual = "individual " + std::to_string(r.number) + " has the value " + std::string(cell);
  const NumberStatus status = ParseNumber(cell, trait);
  if (status == NumberStatus::NotANumber) {
    const char* hint = r.choices.trait.empty() ? "; name the trait to analyse with --trait" : "";
    Fail(CellPlace(r, c), NotANumber("trait value", cell) + hint);
  }
  if (status == NumberStatus::OutOfRange) Fail(CellPlace(r, c), individual + ", beyond the range of numbers");
  if (r.choices.transform != TraitTransform::Fixed) return true;
  if (trait.value < 0.0) {
    Fail(CellPlace(r, c), individual +
                              "; the program's trait transformation (--transform fixed) takes no value below 0: "
                              "import with --transform none to analyse the trait as measured");
  }
  if (!std::isfinite(TransformedTrait(trait.value))) {
    Fail(CellPlace(r, c), individual +
                              ", too large for the program's trait transformation (--transform fixed): import "
                              "with --transform none to analyse the trait as measured");
  }
  return true;
}

int GenotypeCode(const RowReading& r, int c) {
  const std::string_view cell = Trimmed(r.row.fields[static_cast<size_t>(c)]);
  return r.codes.Number(cell, CodePlace{CellPlace(r, c), r.number});
}

void Keep(const RowReading& r, const Number& trait, std::vector<int> codes, Cross& cross) {
  if (static_cast<int>(cross.individuals.size()) == MAX_INDIVIDUALS) {
    Fail(Place{r.file, r.row.line}, "individual " + std::to_string(r.number) +
                                        " is one too many: the program takes at most " +
                                        std::to_string(MAX_INDIVIDUALS) + " individuals with a value of the trait (" +
                                        cross.traitName + "; the data file declares its counts in four columns)");
  }
  for (size_t m = 0; m < codes.size(); ++m) {
    if (codes[m] == 0) ++cross.markers[m].missing;
  }
  cross.traitDecimals = std::max(cross.traitDecimals, trait.decimals);
  cross.individuals.push_back(Individual{r.row.line, trait.value, std::move(codes)});
}

void ReadRow(const RowReading& r, Cross& cross) {
  CheckWidth(r.file, r.row, r.layout);
  std::vector<int> codes;
  codes.reserve(r.layout.markerColumns.size());
  for (int c : r.layout.markerColumns) codes.push_back(GenotypeCode(r, c));
  Number trait;
  if (ReadTrait(r, trait))
    Keep(r, trait, std::move(codes), cross);
  else
    ++cross.leftOut;
}

}  // namespace

void ReadIndividualRows(CsvReader& csv, const CrossLayout& layout, const CrossChoices& choices, Cross& cross) {
  CsvRecord row;
  long number = 0;
  GenotypeCodes codes(choices);
  while (csv.Next(row)) ReadRow(RowReading{csv.file(), layout, choices, row, ++number, codes}, cross);
  if (number == 0) Fail(Place{csv.file(), csv.line()}, "no individual: the file ends after its three map rows");
  if (cross.individuals.empty()) Fail(Place{csv.file(), 0}, "no individual has a value of trait " + cross.traitName);
  codes.Resolve(cross);
}

}  // namespace lodscan::import
