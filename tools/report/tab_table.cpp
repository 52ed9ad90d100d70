// A tab-separated table read row by row: its header's columns by name, each row's cells checked, faults naming file and line.
#include "report/tab_table.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "common/tool_error.h"

namespace lodscan::report_tool {

using toolkit::Place;
using toolkit::ToolError;

// is_directory with an error_code gives false instead of throwing when the file is missing, so a
// missing file reaches the failed open and its "cannot open" message.
TabTable::TabTable(std::string file, const std::string& what) : file_(std::move(file)) {
  std::error_code error;
  if (std::filesystem::is_directory(file_, error)) throw ToolError(Place{file_}, "is a folder, not a file");
  // Binary mode keeps the CR of CRLF lines; Split removes it.
  in_.open(file_, std::ios::binary);
  if (!in_) throw ToolError(Place{file_}, "cannot open " + what);
  if (!std::getline(in_, text_)) throw ToolError(Place{file_, 1}, "the file is empty: no header line");
  // line_ counts every physical line read, including the empty lines that Next skips, so messages
  // name the file's real line.
  line_ = 1;
  Split();
  // The header is copied into owning strings because cells_ are views into text_, which the next
  // getline overwrites.
  for (const std::string_view cell : cells_) header_.emplace_back(cell);
}

// "a\tb\t" gives the cells "a", "b" and ""; an empty line gives one empty cell.
void TabTable::Split() {
  if (!text_.empty() && text_.back() == '\r') text_.pop_back();
  cells_.clear();
  const std::string_view line = text_;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1)
    cells_.push_back(line.substr(start, tab - start));
  cells_.push_back(line.substr(start));
}

size_t TabTable::Column(std::string_view name) const {
  // When a name appears twice in the header, the first such column is used.
  for (size_t k = 0; k < header_.size(); ++k)
    if (header_[k] == name) return k;
  throw ToolError(Place{file_, 1}, "the header line has no column '" + std::string(name) + "'");
}

bool TabTable::Next() {
  while (std::getline(in_, text_)) {
    ++line_;
    // A lone "\r" is the empty line of a CRLF file.
    if (text_.empty() || text_ == "\r") continue;
    Split();
    if (cells_.size() != header_.size())
      Fail(std::to_string(cells_.size()) + " cells where the header line has " + std::to_string(header_.size()));
    return true;
  }
  // bad() separates a read error from a plain end of file; at a clean end the method returns
  // false.
  if (in_.bad()) throw ToolError(Place{file_}, "a read error");
  return false;
}

double TabTable::Number(size_t column) const {
  const std::string_view text = Cell(column);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts "inf" and "nan", which isfinite then rejects; a leading '+' or space makes
  // from_chars fail.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    Fail("the " + header_.at(column) + " '" + std::string(text) + "' is not a number");
  return value;
}

int64_t TabTable::WholeNumber(size_t column, int64_t least, int64_t most) const {
  const std::string_view text = Cell(column);
  int64_t value = 0;
  // Only plain digits pass, so a sign is rejected even when `least` is negative; leading zeros are
  // accepted ("007" is 7), and a value beyond int64 makes from_chars report out of range.
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (!digits || error != std::errc() || end != text.data() + text.size() || value < least || value > most)
    Fail("the " + header_.at(column) + " '" + std::string(text) + "' is not a whole number from " +
         std::to_string(least) + " to " + std::to_string(most));
  return value;
}

void TabTable::Fail(const std::string& what) const { throw ToolError(Place{file_, line_}, what); }

}  // namespace lodscan::report_tool
