// The rows after the map: one individual each, its phenotypes then its genotypes.
#include <algorithm>
#include <cmath>

#include "import/cross_rows.h"
#include "import/import_error.h"
#include "import/number_text.h"
#include "import/program_limits.h"
#include "import/trait_scale.h"

namespace lodscan::import {

namespace {

struct RowReading {
  const std::string& file;
  const CrossLayout& layout;
  const CrossChoices& choices;
  const CsvRecord& row;
  long number;  // the individual's number among the rows after the map, from 1
};

bool IsMissing(const CrossChoices& choices, std::string_view cell) {
  return cell.empty() || std::find(choices.missing.begin(), choices.missing.end(), cell) != choices.missing.end();
}

std::string CellPlace(const RowReading& r, int c) {
  return Place(r.file, r.row.lines[static_cast<size_t>(c)], c + 1, ColumnName(r.layout, c));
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
  if (trait.value < 0.0)
    Fail(CellPlace(r, c), individual + "; the program's trait transformation takes no value below 0");
  if (!std::isfinite(TransformedTrait(trait.value)))
    Fail(CellPlace(r, c), individual + ", too large for the program's trait transformation");
  return true;
}

int GenotypeCode(const RowReading& r, int c) {
  const std::string_view cell = Trimmed(r.row.fields[static_cast<size_t>(c)]);
  if (cell == r.choices.code1) return 1;
  if (cell == r.choices.code3) return 3;
  if (IsMissing(r.choices, cell)) return 0;
  const bool otherParent = r.choices.code3 == "H" && cell == "B";
  Fail(CellPlace(r, c), "genotype '" + std::string(cell) + "' of individual " + std::to_string(r.number) +
                            " is neither " + r.choices.code1 + " nor " + r.choices.code3 + ", nor a missing code (" +
                            NameList(r.choices.missing) +
                            "); the program's model has two genotypes, as in a backcross" +
                            (otherParent ? ": for a backcross to the other parent, give --genotypes A,B" : ""));
}

void Keep(const RowReading& r, const Number& trait, std::vector<int> codes, Cross& cross) {
  if (static_cast<int>(cross.individuals.size()) == MAX_INDIVIDUALS) {
    Fail(Place(r.file, r.row.line), "individual " + std::to_string(r.number) +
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
  while (csv.Next(row)) ReadRow(RowReading{csv.file(), layout, choices, row, ++number}, cross);
  if (number == 0) Fail(Place(csv.file(), csv.line()), "no individual: the file ends after its three map rows");
  if (cross.individuals.empty()) Fail(Place(csv.file(), 0), "no individual has a value of trait " + cross.traitName);
}

}  // namespace lodscan::import
