// The markers' names, from the marker table that lodscan-import writes beside the data file.
#include "report/marker_names.h"

#include <charconv>
#include <fstream>

#include "common/tab_cells.h"
#include "common/tool_error.h"

namespace lodscan::report_tool {

using toolkit::Place;
using toolkit::TabCells;
using toolkit::ToolError;

namespace {

// The header must match byte for byte once a trailing carriage return is dropped: five
// tab-separated names in this order.
constexpr char HEADER[] = "name\tchromosome\tposition\tgroup\tindex";
constexpr size_t COLUMNS = 5;
// Cell positions within a row; the chromosome and position cells are counted but never read.
constexpr size_t NAME = 0, GROUP = 3, INDEX = 4;

// A whole number from 1 to `most`, or 0.
size_t Number(const std::string& text, size_t most) {
  // from_chars stops at the first non-digit and rejects a sign or leading blank, so "3x", "", "-2"
  // and "+2" give 0, as does an overflow or a value above `most` (for example "12" when the map
  // has 10 markers).
  size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > most) return 0;
  return value;
}

class TableReader {
 public:
  TableReader(const std::filesystem::path& table, const MarkerMap& map) : file_(table.string()), map_(map) {}

  void Take(std::string line, long number) {
    number_ = number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1) {
      if (line != HEADER) Fail("the first line is not the header \"name, chromosome, position, group, index\"");
      return;
    }
    if (line.empty()) return;
    const std::vector<std::string> cells = TabCells(line);
    if (cells.size() != COLUMNS) Fail(std::to_string(cells.size()) + " columns where the header has 5");
    const size_t index = Number(cells[INDEX], map_.MarkerCount());
    if (index == 0) Fail("the index '" + cells[INDEX] + "' is no marker of " + map_.file + NOT_THIS);
    const size_t group = Number(cells[GROUP], map_.groups.size());
    // A group of 0 still looks up the first group so the reference is bound; the check below fails
    // for it anyway.
    const MapGroup& mapGroup = map_.groups.at(group == 0 ? 0 : group - 1);
    // The index must lie within its group's first..last: with group 2 spanning markers 5..9, index
    // 4 under group 2 fails.
    if (group == 0 || index < mapGroup.first || index > mapGroup.last)
      Fail("marker " + std::to_string(index) + " is not in group '" + cells[GROUP] + "' of " + map_.file + NOT_THIS);
    // Resizing only grows the vector on the first data line; a repeated index overwrites the
    // earlier name, so the last one wins.
    names_.resize(map_.MarkerCount());
    names_[index - 1] = cells[NAME];
  }

  // Moves the names out, so a second call returns an empty vector.
  std::vector<std::string> Names() { return std::move(names_); }

 private:
  static constexpr char NOT_THIS[] = ": is it the marker table of this data file?";

  [[noreturn]] void Fail(const std::string& what) const { throw ToolError(Place{file_, number_}, what); }

  std::string file_;
  // Only a reference is held, so the map must outlive the reader.
  const MarkerMap& map_;
  long number_ = 0;
  std::vector<std::string> names_;
};

}  // namespace

std::filesystem::path MarkerTableBeside(const std::string& dataFile) {
  return std::filesystem::path(dataFile).parent_path() / MARKER_TABLE;
}

std::vector<std::string> ReadMarkerNames(const std::filesystem::path& table, const MarkerMap& map) {
  // Binary mode leaves any carriage return on each line for Take to strip.
  std::ifstream in(table, std::ios::binary);
  if (!in) throw ToolError(Place{table.string()}, "cannot open the marker table");
  TableReader reader(table, map);
  std::string line;
  long number = 0;
  while (std::getline(in, line)) reader.Take(line, ++number);
  if (in.bad()) throw ToolError(Place{table.string()}, "a read error");
  // A table with no data lines returns an empty vector, not one empty name per marker.
  return reader.Names();
}

}  // namespace lodscan::report_tool
