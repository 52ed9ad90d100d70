// The permutation maxima of a run of many traits (NAME.maxima.tsv): one row per permutation, one column per trait.
#include "report/maxima_table.h"

#include <filesystem>
#include <limits>

#include "common/tool_error.h"
#include "report/tab_table.h"

namespace lodscan::report_tool {

namespace {

void CheckHeader(const TabTable& table) {
  const std::vector<std::string>& header = table.Header();
  const auto fail = [&](const std::string& what) { throw toolkit::ToolError(toolkit::Place{table.File(), 1}, what); };
  // The first column's name is checked before the count, so a one-cell header "permutation" fails
  // on the next check instead.
  if (header.front() != "permutation") fail("the header line begins with '" + header.front() + "', not 'permutation'");
  if (header.size() < 2) fail("the header line names no trait after 'permutation'");
  for (size_t k = 1; k < header.size(); ++k)
    if (header[k].empty()) fail("column " + std::to_string(k + 1) + " of the header line has no trait name");
}

}  // namespace

std::string MaximaTableBeside(const std::string& resultFile) {
  return std::filesystem::path(resultFile).replace_extension(".maxima.tsv").string();
}

MaximaTable ReadMaximaTable(const std::string& file) {
  TabTable table(file, "the permutation maxima table");
  CheckHeader(table);
  MaximaTable maxima;
  maxima.file = file;
  // Trait k's maxima land in maxima[k-1], taken from cell k of each row.
  maxima.traits.assign(table.Header().begin() + 1, table.Header().end());
  maxima.maxima.resize(maxima.traits.size());
  // `due` is the permutation number the next row must carry: rows 1, 2, 4 fail on the third with
  // "permutation 4 where permutation 3 was due".
  int64_t due = 1;
  while (table.Next()) {
    if (table.WholeNumber(0, 1, std::numeric_limits<int64_t>::max() / 2) != due)
      table.Fail("permutation " + std::string(table.Cell(0)) + " where permutation " + std::to_string(due) +
                 " was due");
    // Each row adds one value to every trait's column, so every column ends up with one entry per
    // permutation row.
    for (size_t k = 1; k < table.Cells(); ++k) maxima.maxima[k - 1].push_back(table.Number(k));
    ++due;
  }
  return maxima;
}

}  // namespace lodscan::report_tool
