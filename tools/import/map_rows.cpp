// The first three rows of the common layout: names; chromosomes; positions in cM.
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

#include "common/tool_error.h"
#include "import/cross_rows.h"
#include "import/default_trait.h"
#include "import/number_text.h"
#include "import/program_limits.h"

namespace lodscan::import {

using toolkit::Fail;
using toolkit::Place;

namespace {

// Returns the next record or fails. The ordinal and the text of what the row must give become the
// message, so a file cut short names the row it lacks.
CsvRecord NextMapRow(CsvReader& csv, const char* ordinal, const char* holds) {
  CsvRecord row;
  if (!csv.Next(row)) {
    Fail(Place{csv.file(), csv.line()},
         std::string("the file ends before its ") + ordinal + " row, which must give " + holds);
  }
  return row;
}

// Phenotype columns: the leading ones whose chromosome cell is blank.
void FindPhenotypes(const std::string& file, const CsvRecord& row, CrossLayout& layout) {
  // p counts the leading blank chromosome cells. For example, the cells "", "", "1", "1", "2" give
  // p = 2: two phenotypes, then three markers.
  const int n = static_cast<int>(row.fields.size());
  int p = 0;
  while (p < n && Trimmed(row.fields[static_cast<size_t>(p)]).empty()) ++p;
  layout.phenotypes = p;
  // A chromosome in the first cell leaves no phenotype, and a row that is blank throughout leaves
  // no marker; either one fails.
  if (p == 0) {
    Fail(Place{file, row.lines[0], 1, layout.names[0]},
         "the second row gives a chromosome in the first column; the phenotypes come first, with this "
         "cell blank, then the markers");
  }
  if (p == n) Fail(Place{file, row.line}, "the second row gives no chromosome: the file has no marker column");
  // Once the first chromosome appears, a later blank cell fails rather than counting as another
  // phenotype, so phenotypes are exactly the leading block.
  for (int c = p; c < n; ++c) {
    if (Trimmed(row.fields[static_cast<size_t>(c)]).empty()) {
      Fail(Place{file, row.lines[static_cast<size_t>(c)], c + 1, ColumnName(layout, c)},
           "no chromosome; after the phenotypes, every column is a marker with its chromosome in the second row");
    }
  }
}

const char* const OTHER_TRAIT = "--trait NAME chooses another";

// The column (from 0) of the phenotype a command-line option names.
int NamedPhenotype(const std::string& file, const CrossLayout& layout, const std::string& name,
                   const std::string& what) {
  // Only the first layout.phenotypes names are searched, and std::find returns the first of any
  // duplicate names. On a miss, the rest of the names are searched just to tell a marker name from
  // an unknown one. `what` prefixes the message.
  const auto begin = layout.names.begin(), end = begin + layout.phenotypes;
  const auto found = std::find(begin, end, name);
  if (found == end) {
    const bool marker = std::find(end, layout.names.end(), name) != layout.names.end();
    Fail(Place{file, layout.headerLine}, what + "'" + name +
                                             (marker ? "' is a marker, not a phenotype" : "' is no phenotype") +
                                             "; the phenotypes are: " + NameList({begin, end}));
  }
  return static_cast<int>(found - begin);
}

// How the traits taken by default were chosen, for the summary.
std::string DefaultChoice(const CrossChoices& choices, const DefaultTrait& byDefault) {
  // The wording follows byDefault: it names covariates only when the default choice passed over
  // covariate columns.
  const std::string kind =
      byDefault.covariatePassed ? "numeric, no identifier and no covariate" : "numeric and no identifier";
  if (choices.allTraits) {
    return "--trait all: every phenotype column that is " + kind +
           (byDefault.passedOver.empty() ? std::string() : "; passed over: " + byDefault.passedOver);
  }
  // With nothing passed over, the first phenotype column was itself usable.
  if (byDefault.passedOver.empty()) return std::string("the first phenotype column; ") + OTHER_TRAIT;
  return "the first phenotype column that is " + kind + ": " + byDefault.passedOver + "; " + OTHER_TRAIT;
}

// The phenotype columns (from 0) to analyse: those named with --trait, else those taken by default.
std::vector<int> TraitColumns(const std::string& file, const CrossChoices& choices, const DefaultTrait& byDefault,
                              const CrossLayout& layout, Cross& cross) {
  std::vector<int> columns;
  // Named traits keep the order of --trait, and a name given twice yields its column twice; each
  // name must be a phenotype, or NamedPhenotype fails.
  if (choices.TraitNamed()) {
    for (const auto& name : choices.traits) columns.push_back(NamedPhenotype(file, layout, name, ""));
    cross.traitChoice = choices.traits.size() == 1 ? "named with --trait" : "named with --trait, in its order";
    return columns;
  }
  // No usable default column fails at once, listing what was passed over and why.
  if (byDefault.columns.empty()) {
    Fail(Place{file, layout.headerLine},
         std::string(choices.allTraits ? "no phenotype column can be a trait (--trait all): "
                                       : "no phenotype column can be the trait by default: ") +
             byDefault.passedOver + "; name the trait to analyse with --trait NAME");
  }
  // std::min caps each default column at the last phenotype column, so a default column never
  // reaches into the marker columns.
  for (int c : byDefault.columns) columns.push_back(std::min(c, layout.phenotypes - 1));
  cross.traitChoice = DefaultChoice(choices, byDefault);
  return columns;
}

// The traits and covariates: the data file's trait columns, within its count of four columns.
void CheckColumnCount(const std::string& file, const CrossChoices& choices, const CrossLayout& layout,
                      const Cross& cross) {
  // Traits and covariates share the one limit; for example, 3 traits and 2 covariates count as 5
  // columns.
  const size_t columns = cross.traits.size() + cross.covariates.size();
  if (columns > static_cast<size_t>(MAX_TRAIT_COLUMNS)) {
    Fail(Place{file, layout.headerLine},
         std::to_string(cross.traits.size()) + " traits and " + std::to_string(cross.covariates.size()) +
             " covariates: the data file holds at most " + std::to_string(MAX_TRAIT_COLUMNS) +
             " columns of them (its counts have four columns); split the traits over folders with --trait "
             "NAME,NAME,...");
  }
  // Under --transform fixed, one parameter file must serve every trait, so more than one trait
  // fails here.
  if (cross.traits.size() > 1 && choices.transform == TraitTransform::Fixed) {
    Fail(Place{file, layout.headerLine},
         std::to_string(cross.traits.size()) + " traits with --transform fixed: the program's transformation gives " +
             "each trait its own mean and variance, so that one parameter file's start values and bounds cannot "
             "serve them all; import them with --transform none (or log or rank), which standardises every "
             "trait alike, or one trait a folder with --trait NAME");
  }
}

// The traits and the covariates to write, in the order asked.
void ChooseTraits(const std::string& file, const CrossChoices& choices, const DefaultTrait& byDefault,
                  CrossLayout& layout, Cross& cross) {
  // layout.traitColumns keeps 0-based columns, while Trait.column and Covariate.column are 1-based
  // (c + 1) for messages and output.
  layout.traitColumns = TraitColumns(file, choices, byDefault, layout, cross);
  for (int c : layout.traitColumns) {
    const std::string& name = layout.names[static_cast<size_t>(c)];
    CheckRecordable(Place{file, layout.headerLine, c + 1}, "phenotype", name);
    cross.traits.push_back(Trait{.name = name, .column = c + 1});
  }
  // Covariates too must be phenotypes, kept in the order of --covariate. The count check comes
  // last, once both lists are full.
  for (const auto& name : choices.covariates) {
    const int c = NamedPhenotype(file, layout, name, "--covariate: ");
    CheckRecordable(Place{file, layout.headerLine, c + 1}, "phenotype", name);
    layout.covariateColumns.push_back(c);
    Covariate covariate;
    covariate.name = name;
    covariate.column = c + 1;
    cross.covariates.push_back(covariate);
  }
  CheckColumnCount(file, choices, layout, cross);
}

// A chromosome of the second row and its marker columns (from 0) in file order.
struct Chromosome {
  std::string name;
  std::vector<int> columns;
};

// The chromosomes in the order of their first marker.
std::vector<Chromosome> Chromosomes(const std::string& file, const CsvRecord& row, int phenotypes) {
  // index maps each trimmed chromosome name to its slot in `all`, so the first sight of a name
  // appends a Chromosome and later sights add columns. For example, chromosomes "1", "2", "1" in
  // columns 3, 4, 5 give 1: {3, 5} and 2: {4}.
  std::vector<Chromosome> all;
  std::map<std::string, size_t> index;
  for (size_t c = static_cast<size_t>(phenotypes); c < row.fields.size(); ++c) {
    const auto [at, added] = index.emplace(std::string(Trimmed(row.fields[c])), all.size());
    if (added) {
      // CheckRecordable runs once per distinct chromosome, at its first column.
      CheckRecordable(Place{file, row.lines[c], static_cast<long>(c) + 1}, "chromosome", at->first);
      all.push_back(Chromosome{at->first, {}});
    }
    all[at->second].columns.push_back(static_cast<int>(c));
  }
  return all;
}

// Without --chromosome, every chromosome is kept. Otherwise each name asked must exist, or the
// call fails; the kept chromosomes stay in file order, not the order asked, and a name asked twice
// counts once.
std::vector<Chromosome> Chosen(const std::string& file, const CsvRecord& row, const CrossChoices& choices,
                               std::vector<Chromosome> all) {
  if (choices.chromosomes.empty()) return all;
  std::vector<std::string> names;
  for (const auto& ch : all) names.push_back(ch.name);
  const std::set<std::string> known(names.begin(), names.end());
  for (const auto& name : choices.chromosomes) {
    if (known.count(name) == 0)
      Fail(Place{file, row.line}, "no chromosome '" + name + "'; the chromosomes are: " + NameList(names));
  }
  const std::set<std::string> wanted(choices.chromosomes.begin(), choices.chromosomes.end());
  std::erase_if(all, [&](const Chromosome& ch) { return wanted.count(ch.name) == 0; });
  return all;
}

bool IsX(const Chromosome& ch) { return IsXChromosome(ch.name); }

// The X chromosome of a backcross is inherited by sex: half the individuals carry one copy,
// and the model fitted here, with no sex, would misread them. Left out with a warning.
std::vector<Chromosome> WithoutX(const std::string& file, const CsvRecord& row, std::vector<Chromosome> chosen,
                                 Cross& cross) {
  // A warning is pushed for each X chromosome before it is erased, with its marker count in the
  // singular or plural.
  for (const auto& ch : chosen) {
    if (IsX(ch)) {
      cross.warnings.push_back("chromosome " + ch.name + " (" + std::to_string(ch.columns.size()) +
                               (ch.columns.size() == 1 ? " marker" : " markers") +
                               ") left out: the X chromosome of a backcross needs a sex-aware model, which "
                               "lodscan does not have");
    }
  }
  std::erase_if(chosen, IsX);
  // Fails when the X chromosome was all that was chosen.
  if (chosen.empty()) Fail(Place{file, row.line}, "no chromosome is left once the X chromosome is left out");
  return chosen;
}

// The chromosomes of the file not taken, and whether those are the ones the model cannot take.
void NoteLeftOut(const std::vector<Chromosome>& all, const std::vector<Chromosome>& taken, Cross& cross) {
  // Only a left-out chromosome that is not X clears wholeGenome; dropping X alone leaves it as it
  // was, and nothing here sets it to true.
  std::set<std::string> names;
  for (const auto& ch : taken) names.insert(ch.name);
  for (const auto& ch : all) {
    if (names.count(ch.name) > 0) continue;
    cross.leftOutChromosomes.push_back(ch.name);
    if (!IsX(ch)) cross.wholeGenome = false;
  }
}

// One group per chosen chromosome, its markers in file order, even when they are apart.
void FormGroups(const std::vector<Chromosome>& chosen, CrossLayout& layout, Cross& cross) {
  // group.first is the count of marker columns already placed, so each group's markers sit
  // together in marker order even when their columns do not. For example, chromosome 1 in columns
  // {3, 5} gives count 2 and 5 - 3 + 1 = 3 ≠ 2, so apart is true.
  for (const auto& ch : chosen) {
    const int count = static_cast<int>(ch.columns.size());
    const bool apart = ch.columns.back() - ch.columns.front() + 1 != count;
    cross.groups.push_back(Group{ch.name, static_cast<int>(layout.markerColumns.size()), count, apart});
    layout.markerColumns.insert(layout.markerColumns.end(), ch.columns.begin(), ch.columns.end());
  }
}

void CheckMarkerCount(const std::string& file, const CsvRecord& row, const CrossLayout& layout, const Cross& cross) {
  // The columns are sorted so that columns[MAX_MARKERS] is the first marker past the limit in file
  // order; its cell is where the failure is placed.
  const int count = static_cast<int>(layout.markerColumns.size());
  if (count <= MAX_MARKERS) return;
  std::vector<int> columns = layout.markerColumns;
  std::sort(columns.begin(), columns.end());
  const int c = columns[MAX_MARKERS];
  std::vector<std::string> perChromosome;
  for (const auto& g : cross.groups) perChromosome.push_back(g.chromosome + ": " + std::to_string(g.count));
  Fail(Place{file, row.lines[static_cast<size_t>(c)], c + 1, ColumnName(layout, c)},
       "marker " + std::to_string(MAX_MARKERS + 1) + " of the chosen chromosomes; the program takes at most " +
           std::to_string(MAX_MARKERS) + " markers (the data file declares its counts in four columns) and these "
           "chromosomes have " + std::to_string(count) + " (" + NameList(perChromosome) + ")");
}

void ReadChromosomeRow(CsvReader& csv, const CrossChoices& choices, const DefaultTrait& byDefault, CrossLayout& layout,
                       Cross& cross) {
  // The order matters: FindPhenotypes sets layout.phenotypes, which ChooseTraits and Chromosomes
  // need; groups must exist before the marker count check; cross.markers follows
  // layout.markerColumns, so marker k belongs to the group holding index k.
  const CsvRecord row = NextMapRow(csv, "second", "each marker's chromosome");
  CheckWidth(csv.file(), row, layout);
  FindPhenotypes(csv.file(), row, layout);
  ChooseTraits(csv.file(), choices, byDefault, layout, cross);
  const std::vector<Chromosome> all = Chromosomes(csv.file(), row, layout.phenotypes);
  const std::vector<Chromosome> taken = WithoutX(csv.file(), row, Chosen(csv.file(), row, choices, all), cross);
  NoteLeftOut(all, taken, cross);
  FormGroups(taken, layout, cross);
  CheckMarkerCount(csv.file(), row, layout, cross);
  // Marker.column is 1-based; ReadPosition subtracts 1 to reach the field.
  for (int c : layout.markerColumns) cross.markers.push_back(Marker{layout.names[static_cast<size_t>(c)], c + 1});
}

std::string PositionFault(NumberStatus status, std::string_view text) {
  // Every status but NotANumber, OutOfRange included, gets the range message with the bounds at
  // two decimals.
  if (status == NumberStatus::NotANumber) return NotANumber("position", text);
  const std::string range = fmt::format("{:.2f} to {:.2f} cM", LOWEST_POSITION, HIGHEST_POSITION);
  return "position " + std::string(Trimmed(text)) + " is outside " + range +
         ", the positions the result file shows; the map must be in cM";
}

// A text that is no number, a value out of range for doubles, and a value outside the position
// bounds each fail, with the place set to the marker's cell.
void ReadPosition(const std::string& file, const CsvRecord& row, const CrossLayout& layout, Marker& marker) {
  const size_t c = static_cast<size_t>(marker.column - 1);
  Number number;
  const NumberStatus status = ParseNumber(row.fields[c], number);
  if (status != NumberStatus::Ok || number.value < LOWEST_POSITION || number.value > HIGHEST_POSITION) {
    Fail(Place{file, row.lines[c], marker.column, ColumnName(layout, static_cast<int>(c))},
         PositionFault(status, row.fields[c]));
  }
  marker.position = number.value;
  marker.decimals = number.decimals;
}

void ReadPositionRow(CsvReader& csv, CrossLayout& layout, Cross& cross) {
  const CsvRecord row = NextMapRow(csv, "third", "each marker's position in cM");
  CheckWidth(csv.file(), row, layout);
  // mapLine is kept for later messages, such as the map order warnings.
  layout.mapLine = row.line;
  // A phenotype cell that is not blank in the third row means this row is not a map row, so it
  // fails rather than being read as positions.
  for (int c = 0; c < layout.phenotypes; ++c) {
    const std::string_view cell = Trimmed(row.fields[static_cast<size_t>(c)]);
    if (!cell.empty()) {
      Fail(Place{csv.file(), row.lines[static_cast<size_t>(c)], c + 1, ColumnName(layout, c)},
           "this cell holds '" + std::string(cell) +
               "', but the third row must give the marker positions in cM and be blank in the phenotype "
               "columns; a file without its map row cannot be imported");
    }
  }
  // Only chosen markers are parsed, so cells of left-out chromosomes are never checked as numbers.
  for (auto& marker : cross.markers) ReadPosition(csv.file(), row, layout, marker);
}

}  // namespace

// Reads the header, chromosome and position rows in that order and leaves the reader at the first
// individual; names are trimmed once here. The traits, covariates, groups, markers and warnings go
// into `cross` as a side effect.
CrossLayout ReadMapRows(CsvReader& csv, const CrossChoices& choices, const DefaultTrait& byDefault, Cross& cross) {
  CsvRecord header;
  if (!csv.Next(header)) Fail(Place{csv.file(), 1}, "the file is empty");
  CrossLayout layout;
  layout.headerLine = header.line;
  for (const auto& name : header.fields) layout.names.emplace_back(Trimmed(name));
  ReadChromosomeRow(csv, choices, byDefault, layout, cross);
  ReadPositionRow(csv, layout, cross);
  return layout;
}

}  // namespace lodscan::import
