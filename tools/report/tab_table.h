// A tab-separated table read row by row: its header's columns by name, each row's cells checked, faults naming file and line.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace lodscan::report_tool {

class TabTable {
 public:
  // Opens the file and reads its header line (the first line); `what` names the table in
  // the messages ("the peaks table"). A file that cannot be opened, or is empty, is a
  // ToolError naming it.
  TabTable(std::string file, const std::string& what);

  const std::string& File() const { return file_; }
  const std::vector<std::string>& Header() const { return header_; }
  // The header's column of that name; a ToolError naming line 1 when there is none.
  size_t Column(std::string_view name) const;

  // Takes the next row that is not empty (a CR before the line end does not count); false
  // at the end of the file. A row with another number of cells than the header is a
  // ToolError naming its line.
  bool Next();
  long Line() const { return line_; }
  size_t Cells() const { return cells_.size(); }
  std::string_view Cell(size_t column) const { return cells_.at(column); }

  // The cell as a finite number, or a whole number from `least` to `most`; else a
  // ToolError naming the line and the header's name of the column.
  double Number(size_t column) const;
  int64_t WholeNumber(size_t column, int64_t least, int64_t most) const;

  [[noreturn]] void Fail(const std::string& what) const;  // at the row last taken

 private:
  void Split();

  std::string file_;
  std::ifstream in_;
  std::vector<std::string> header_;
  std::string text_;
  std::vector<std::string_view> cells_;
  long line_ = 0;
};

}  // namespace lodscan::report_tool
