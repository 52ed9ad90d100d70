// The effects table lodscan writes beside its result file (NAME.effects.tsv): each scanned group's genotype effect at its peak.
#include "report/effects_file.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "common/tab_cells.h"
#include "common/tool_error.h"
#include "report/group_peak.h"

namespace lodscan::report_tool {

using toolkit::Place;
using toolkit::TabCells;
using toolkit::ToolError;

namespace {

// In the effect, se and variance cells this gives no value; in the unit cell it gives an empty
// unit. It is never allowed for the position.
constexpr char MISSING[] = "NA";
// A position as the result file writes it (two decimals) lies within this of the one scanned.
constexpr double POSITION_ROUNDING = 0.005 + 1e-9;

// Indexes into COLUMN_NAMES and into at_; COLUMNS is their count.
enum Column { GROUP, POSITION, EFFECT, SE, VARIANCE, SCALE, UNIT, COLUMNS };
constexpr const char* COLUMN_NAMES[COLUMNS] = {"group", "position", "effect", "se", "variance_explained", "scale",
                                               "unit"};

// Header must be called before Row so that at_ and cells_ hold the header's layout. Line sets the
// number that Fail reports and that each row keeps.
class TableReader {
 public:
  explicit TableReader(std::string file) : file_(std::move(file)) {}

  // For each known column the first header cell with its name is used. Cells with other names are
  // passed over but still count toward the number of cells every row must have.
  void Header(const std::string& line) {
    const std::vector<std::string> names = TabCells(line);
    cells_ = names.size();
    for (int c = 0; c < COLUMNS; ++c) {
      size_t k = 0;
      while (k < names.size() && names[k] != COLUMN_NAMES[c]) ++k;
      if (k == names.size()) Fail(std::string("the header line has no column '") + COLUMN_NAMES[c] + "'");
      at_[c] = k;
    }
  }

  PeakEffect Row(const std::string& line) const {
    const std::vector<std::string> cells = TabCells(line);
    if (cells.size() != cells_)
      Fail(std::to_string(cells.size()) + " cells where the header has " + std::to_string(cells_));
    PeakEffect row;
    row.line = line_;
    row.group = Group(Cell(cells, GROUP));
    // The position is read with NA not allowed, so Number either throws or returns a value, and
    // dereferencing is sound here.
    row.position = *Number(cells, POSITION, false);
    row.effect = Number(cells, EFFECT, true);
    row.standardError = Number(cells, SE, true);
    row.varianceExplained = Number(cells, VARIANCE, true);
    row.scale = Cell(cells, SCALE);
    if (row.scale != "measured" && row.scale != "log10" && row.scale != "analysed")
      Fail("the scale '" + row.scale + "' is none of measured, log10 and analysed");
    row.unit = Cell(cells, UNIT) == MISSING ? "" : Cell(cells, UNIT);
    return row;
  }

  void Line(long number) { line_ = number; }
  [[noreturn]] void Fail(const std::string& what) const { throw ToolError(Place{file_, line_}, what); }

 private:
  const std::string& Cell(const std::vector<std::string>& cells, Column c) const { return cells[at_[c]]; }

  // from_chars takes no leading '+' and no blanks, so "+2" and " 2" fail. It does accept "-1",
  // which the check for a value below 1 then rejects.
  int Group(const std::string& text) const {
    int group = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), group);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || group < 1)
      Fail("the group '" + text + "' is not a group number");
    return group;
  }

  // from_chars reads "inf" and "nan" as numbers, so the isfinite check is what rejects them. A
  // leading '+' fails to parse.
  std::optional<double> Number(const std::vector<std::string>& cells, Column c, bool missingAllowed) const {
    const std::string& text = Cell(cells, c);
    if (missingAllowed && text == MISSING) return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
      Fail(std::string("the ") + COLUMN_NAMES[c] + " '" + text + "' is not a number");
    return value;
  }

  std::string file_;
  long line_ = 0;
  size_t cells_ = 0;
  size_t at_[COLUMNS]{};
};

}  // namespace

// Searches the rows in order. The reader forbids a group twice, so at most one row can match.
const PeakEffect* EffectsTable::Of(int group) const {
  for (const PeakEffect& row : rows)
    if (row.group == group) return &row;
  return nullptr;
}

// Only the last extension is replaced: "out/x.res" gives "out/x.effects.tsv", "a.b.res" gives
// "a.b.effects.tsv", and a name without an extension gets ".effects.tsv" added.
std::string EffectsTableBeside(const std::string& resultFile) {
  return std::filesystem::path(resultFile).replace_extension(".effects.tsv").string();
}

EffectsTable ReadEffectsTableFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ToolError(Place{file}, "cannot open the effects table");
  TableReader reader(file);
  EffectsTable table;
  table.file = file;
  std::string line;
  long number = 0;
  // Every line counts toward the numbers in messages, blank ones included, so each number matches
  // the line in the file.
  while (std::getline(in, line)) {
    reader.Line(++number);
    // Takes off a trailing carriage return, so a table with CRLF line ends reads the same as one
    // with LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1) {
      reader.Header(line);
      continue;
    }
    // Blank lines after the header are skipped, not read as rows.
    if (line.empty()) continue;
    const PeakEffect row = reader.Row(line);
    if (table.Of(row.group) != nullptr) reader.Fail("group " + std::to_string(row.group) + " has a row already");
    table.rows.push_back(row);
  }
  if (in.bad()) throw ToolError(Place{file}, "a read error");
  // A file with a header and no rows is not empty here: it gives a Present table without rows.
  if (number == 0) throw ToolError(Place{file, 1}, "the file is empty");
  return table;
}

EffectsTable ReadEffectsTable(const std::string& resultFile) {
  const std::string file = EffectsTableBeside(resultFile);
  std::error_code error;
  // The error_code overload returns false when the check fails, so a folder that cannot be
  // examined counts as having no table.
  if (!std::filesystem::exists(file, error)) return EffectsTable{};
  return ReadEffectsTableFile(file);
}

void CheckEffectsAgainstResult(const EffectsTable& effects, const ResultFile& result) {
  if (!effects.Present()) return;
  const auto mismatch = [&](long line, const std::string& what) {
    throw ToolError(Place{effects.file, line}, what + ": is it the effects table of " + result.file + "?");
  };
  for (const PeakEffect& row : effects.rows) {
    const GroupScan* scan = nullptr;
    // The last group in the result file with this number is the one compared.
    for (const GroupScan& g : result.groups)
      if (g.group == row.group) scan = &g;
    if (scan == nullptr || scan->points.empty())
      mismatch(row.line, "group " + std::to_string(row.group) + ", which the result file does not scan");
    const GroupPeak peak = FindGroupPeak(scan->points);
    // A row's position and the result file's peak may differ by the rounding to two decimals: a
    // row at 12.345 against a peak of 12.35 passes, 12.34 against 12.35 does not.
    if (std::fabs(peak.position - row.position) > POSITION_ROUNDING)
      mismatch(row.line, fmt::format("group {} at {} cM, where the result file has its peak at {:.2f} cM", row.group,
                                     row.position, peak.position));
  }
  if (!result.hasMaximum) return;
  for (const GroupScan& g : result.groups)
    if (effects.Of(g.group) == nullptr) mismatch(0, "no row of group " + std::to_string(g.group));
}

}  // namespace lodscan::report_tool
