// The first three rows of the common layout: names; chromosomes; positions in cM.
#include <algorithm>
#include <cstdio>

#include "import/cross_rows.h"
#include "import/import_error.h"
#include "import/number_text.h"
#include "import/program_limits.h"

namespace lodscan::import {

namespace {

CsvRecord NextMapRow(CsvReader& csv, const char* ordinal, const char* holds) {
  CsvRecord row;
  if (!csv.Next(row)) {
    Fail(Place(csv.file(), csv.line()), std::string("the file ends before its ") + ordinal + " row, which must give " + holds);
  }
  return row;
}

// Phenotype columns: the leading ones whose chromosome cell is blank.
void FindPhenotypes(const std::string& file, const CsvRecord& row, CrossLayout& layout) {
  const int n = static_cast<int>(row.fields.size());
  int p = 0;
  while (p < n && Trimmed(row.fields[static_cast<size_t>(p)]).empty()) ++p;
  layout.phenotypes = p;
  if (p == 0) {
    Fail(Place(file, row.lines[0], 1, layout.names[0]),
         "the second row gives a chromosome in the first column; the phenotypes come first, with this "
         "cell blank, then the markers");
  }
  if (p == n) Fail(Place(file, row.line), "the second row gives no chromosome: the file has no marker column");
  for (int c = p; c < n; ++c) {
    if (Trimmed(row.fields[static_cast<size_t>(c)]).empty()) {
      Fail(Place(file, row.lines[static_cast<size_t>(c)], c + 1, ColumnName(layout, c)),
           "no chromosome; after the phenotypes, every column is a marker with its chromosome in the second row");
    }
  }
}

void ChooseTrait(const std::string& file, const CrossChoices& choices, CrossLayout& layout, Cross& cross) {
  const auto begin = layout.names.begin(), end = begin + layout.phenotypes;
  const auto found = choices.trait.empty() ? begin : std::find(begin, end, choices.trait);
  if (found == end) {
    const bool marker = std::find(end, layout.names.end(), choices.trait) != layout.names.end();
    Fail(Place(file, 1), "'" + choices.trait + (marker ? "' is a marker, not a phenotype" : "' is no phenotype") +
                             "; the phenotypes are: " + NameList({begin, end}));
  }
  layout.traitColumn = static_cast<int>(found - begin);
  cross.traitName = *found;
}

// The chromosomes in the order of their first marker.
std::vector<std::string> ChromosomeOrder(const CsvRecord& row, int phenotypes) {
  std::vector<std::string> order;
  for (size_t c = static_cast<size_t>(phenotypes); c < row.fields.size(); ++c) {
    const std::string name(Trimmed(row.fields[c]));
    if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
  }
  return order;
}

std::vector<std::string> ChosenChromosomes(const std::string& file, const CsvRecord& row,
                                           const CrossChoices& choices, int phenotypes) {
  const std::vector<std::string> all = ChromosomeOrder(row, phenotypes);
  if (choices.chromosomes.empty()) return all;
  for (const auto& name : choices.chromosomes) {
    if (std::find(all.begin(), all.end(), name) == all.end()) {
      Fail(Place(file, row.line), "no chromosome '" + name + "'; the chromosomes are: " + NameList(all));
    }
  }
  std::vector<std::string> chosen;
  for (const auto& name : all) {
    if (std::find(choices.chromosomes.begin(), choices.chromosomes.end(), name) != choices.chromosomes.end())
      chosen.push_back(name);
  }
  return chosen;
}

// One group per chosen chromosome, its markers in file order, even when they are apart.
void FormGroups(const CsvRecord& row, const std::vector<std::string>& chosen, CrossLayout& layout, Cross& cross) {
  for (const auto& chromosome : chosen) {
    Group group{chromosome, static_cast<int>(layout.markerColumns.size()), 0, false};
    for (size_t c = static_cast<size_t>(layout.phenotypes); c < row.fields.size(); ++c) {
      if (Trimmed(row.fields[c]) != chromosome) continue;
      if (group.count > 0 && layout.markerColumns.back() != static_cast<int>(c) - 1) group.gathered = true;
      layout.markerColumns.push_back(static_cast<int>(c));
      ++group.count;
    }
    cross.groups.push_back(group);
  }
}

void CheckMarkerCount(const std::string& file, const CsvRecord& row, const CrossLayout& layout, const Cross& cross) {
  const int count = static_cast<int>(layout.markerColumns.size());
  if (count <= MAX_MARKERS) return;
  std::vector<int> columns = layout.markerColumns;
  std::sort(columns.begin(), columns.end());
  const int c = columns[MAX_MARKERS];
  std::string perChromosome;
  for (const auto& g : cross.groups)
    perChromosome += (perChromosome.empty() ? "" : ", ") + g.chromosome + ": " + std::to_string(g.count);
  Fail(Place(file, row.lines[static_cast<size_t>(c)], c + 1, ColumnName(layout, c)),
       "marker " + std::to_string(MAX_MARKERS + 1) + " of the chosen chromosomes; the program takes at most " +
           std::to_string(MAX_MARKERS) + " markers and these chromosomes have " + std::to_string(count) + " (" +
           perChromosome + "): choose chromosomes with --chr, or keep fewer markers on each");
}

void ReadChromosomeRow(CsvReader& csv, const CrossChoices& choices, CrossLayout& layout, Cross& cross) {
  const CsvRecord row = NextMapRow(csv, "second", "each marker's chromosome");
  CheckWidth(csv.file(), row, layout);
  FindPhenotypes(csv.file(), row, layout);
  ChooseTrait(csv.file(), choices, layout, cross);
  FormGroups(row, ChosenChromosomes(csv.file(), row, choices, layout.phenotypes), layout, cross);
  CheckMarkerCount(csv.file(), row, layout, cross);
  for (int c : layout.markerColumns) cross.markers.push_back(Marker{layout.names[static_cast<size_t>(c)], c + 1});
}

std::string PositionFault(NumberStatus status, std::string_view text) {
  if (status == NumberStatus::NotANumber) return NotANumber("position", text);
  char range[64];
  std::snprintf(range, sizeof range, "%.2f to %.2f cM", LOWEST_POSITION, HIGHEST_POSITION);
  return "position " + std::string(Trimmed(text)) + " is outside " + range +
         ", the positions the result file shows; the map must be in cM";
}

void ReadPosition(const std::string& file, const CsvRecord& row, const CrossLayout& layout, Marker& marker) {
  const size_t c = static_cast<size_t>(marker.column - 1);
  Number number;
  const NumberStatus status = ParseNumber(row.fields[c], number);
  if (status != NumberStatus::Ok || number.value < LOWEST_POSITION || number.value > HIGHEST_POSITION) {
    Fail(Place(file, row.lines[c], marker.column, ColumnName(layout, static_cast<int>(c))),
         PositionFault(status, row.fields[c]));
  }
  marker.position = number.value;
  marker.decimals = number.decimals;
}

void ReadPositionRow(CsvReader& csv, CrossLayout& layout, Cross& cross) {
  const CsvRecord row = NextMapRow(csv, "third", "each marker's position in cM");
  CheckWidth(csv.file(), row, layout);
  layout.mapLine = row.line;
  for (int c = 0; c < layout.phenotypes; ++c) {
    const std::string_view cell = Trimmed(row.fields[static_cast<size_t>(c)]);
    if (!cell.empty()) {
      Fail(Place(csv.file(), row.lines[static_cast<size_t>(c)], c + 1, ColumnName(layout, c)),
           "this cell holds '" + std::string(cell) +
               "', but the third row must give the marker positions in cM and be blank in the phenotype "
               "columns; a file without its map row cannot be imported");
    }
  }
  for (auto& marker : cross.markers) ReadPosition(csv.file(), row, layout, marker);
}

}  // namespace

CrossLayout ReadMapRows(CsvReader& csv, const CrossChoices& choices, Cross& cross) {
  CsvRecord header;
  if (!csv.Next(header)) Fail(Place(csv.file(), 1), "the file is empty");
  CrossLayout layout;
  for (const auto& name : header.fields) layout.names.emplace_back(Trimmed(name));
  ReadChromosomeRow(csv, choices, layout, cross);
  ReadPositionRow(csv, layout, cross);
  return layout;
}

}  // namespace lodscan::import
