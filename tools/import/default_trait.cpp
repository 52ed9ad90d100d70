// The traits taken when none is named, or all: each phenotype column's cells looked at once, before the cross is read.
#include "import/default_trait.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <vector>

#include "common/tool_error.h"
#include "import/cross_rows.h"
#include "import/number_text.h"

namespace lodscan::import {

namespace {

// What the individual rows tell of one phenotype column.
struct ColumnFacts {
  std::string name;
  bool numeric = true;
  std::string notANumber;  // the first cell that is not a number, and its line
  long notANumberLine = 0;
  long values = 0;         // cells holding a value
  bool identifier = true;  // so far: whole numbers from 1, none twice
  std::vector<bool> seen;  // the whole numbers met (1 at index 0) while `identifier` holds
  long largest = 0;
};

struct Columns {
  std::vector<ColumnFacts> facts;  // one per phenotype column
  long rows = 0;                   // individual rows
  bool whole = false;              // the whole text was read and keeps the layout
};

void NotAnIdentifier(ColumnFacts& f) {
  f.identifier = false;
  std::vector<bool>().swap(f.seen);
}

// `bound`: no number of individual rows can be larger.
void Look(ColumnFacts& f, std::string_view text, long line, long bound, const CrossChoices& choices) {
  const std::string_view cell = Trimmed(text);
  if (cell.empty() || std::find(choices.missing.begin(), choices.missing.end(), cell) != choices.missing.end()) return;
  ++f.values;
  Number number;
  if (ParseNumber(cell, number) != NumberStatus::Ok) {
    if (f.numeric) {
      f.numeric = false;
      f.notANumber = cell;
      f.notANumberLine = line;
    }
    NotAnIdentifier(f);
    return;
  }
  if (!f.identifier) return;
  const double v = number.value;
  if (!(v >= 1.0 && v <= static_cast<double>(bound) && v == std::floor(v))) return NotAnIdentifier(f);
  const size_t k = static_cast<size_t>(v) - 1;
  if (k >= f.seen.size()) f.seen.resize(k + 1);
  if (f.seen[k]) return NotAnIdentifier(f);
  f.seen[k] = true;
  f.largest = std::max(f.largest, static_cast<long>(v));
}

// The rows of the text, for an upper bound: its line ends and one.
long LineBound(std::string_view text) {
  return static_cast<long>(std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r')) + 1;
}

// The facts of every phenotype column; `whole` stays false at the first break of the
// layout or fault of the text.
Columns ReadColumns(std::string_view text, const std::string& file, const CrossChoices& choices,
                    std::uint64_t maxBytes) {
  Columns columns;
  TextBuffer buffer(text);
  std::istream in(&buffer);
  CsvReader csv(in, file, maxBytes);
  try {
    CsvRecord header, chromosomes, positions, row;
    if (!csv.Next(header) || !csv.Next(chromosomes) || chromosomes.fields.size() != header.fields.size() ||
        !csv.Next(positions))
      return columns;
    const size_t width = header.fields.size();
    size_t phenotypes = 0;
    while (phenotypes < width && Trimmed(chromosomes.fields[phenotypes]).empty()) ++phenotypes;
    if (phenotypes == 0 || phenotypes == width) return columns;
    columns.facts.resize(phenotypes);
    for (size_t c = 0; c < phenotypes; ++c) columns.facts[c].name = Trimmed(header.fields[c]);
    const long bound = LineBound(text);
    while (csv.Next(row)) {
      if (row.fields.size() != width) return columns;
      ++columns.rows;
      for (size_t c = 0; c < phenotypes; ++c) Look(columns.facts[c], row.fields[c], row.lines[c], bound, choices);
    }
    columns.whole = true;
  } catch (const toolkit::ToolError&) {
    columns.whole = false;
  }
  return columns;
}

bool NamedAsIdentifier(const std::string& name) {
  return name.size() == 2 && (name[0] == 'i' || name[0] == 'I') && (name[1] == 'd' || name[1] == 'D');
}

bool IsCovariate(const CrossChoices& choices, const std::string& name) {
  return std::find(choices.covariates.begin(), choices.covariates.end(), name) != choices.covariates.end();
}

// Why the column cannot be a trait by default; empty when it can.
std::string PassedOver(const ColumnFacts& f, long rows, const CrossChoices& choices) {
  if (IsCovariate(choices, f.name)) return f.name + " is a covariate";
  if (NamedAsIdentifier(f.name)) return f.name + " is named as an identifier";
  if (!f.numeric)
    return f.name + " is not numeric ('" + f.notANumber + "' on line " + std::to_string(f.notANumberLine) + ")";
  if (f.values == 0) return f.name + " has no value";
  if (f.identifier && f.values == rows && f.largest == rows)
    return f.name + " holds the numbers 1 to " + std::to_string(rows) + ", one per individual, as an identifier does";
  return "";
}

}  // namespace

DefaultTrait ChooseDefaultTrait(std::string_view text, const std::string& file, const CrossChoices& choices,
                                std::uint64_t maxBytes) {
  const Columns columns = ReadColumns(text, file, choices, maxBytes);
  if (!columns.whole || columns.rows == 0) return DefaultTrait{{0}, ""};
  DefaultTrait chosen;
  std::vector<std::string> reasons;
  for (size_t c = 0; c < columns.facts.size(); ++c) {
    std::string reason = PassedOver(columns.facts[c], columns.rows, choices);
    if (reason.empty()) {
      chosen.columns.push_back(static_cast<int>(c));
      if (!choices.allTraits) break;
    } else {
      chosen.covariatePassed = chosen.covariatePassed || IsCovariate(choices, columns.facts[c].name);
      reasons.push_back(std::move(reason));
    }
  }
  chosen.passedOver = NameList(reasons, "; ");
  return chosen;
}

}  // namespace lodscan::import
