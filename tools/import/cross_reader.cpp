// Reading a cross: the map rows, the individual rows, then the map order check.
#include "import/cross_reader.h"

#include "import/cross_rows.h"
#include "common/tool_error.h"
#include "import/number_text.h"

namespace lodscan::import {

using toolkit::Fail;
using toolkit::Place;

std::string ColumnName(const CrossLayout& layout, int c) {
  const std::string& name = layout.names[static_cast<size_t>(c)];
  return (c < layout.phenotypes ? "phenotype " : "marker ") + name;
}

void CheckWidth(const std::string& file, const CsvRecord& record, const CrossLayout& layout) {
  const size_t have = record.fields.size(), want = layout.names.size();
  const std::string counts =
      "this row has " + std::to_string(have) + " columns and the first row " + std::to_string(want);
  if (have < want) {
    const int c = static_cast<int>(have);
    Fail(Place{file, record.lines.back(), c + 1, ColumnName(layout, c)}, "missing: " + counts);
  }
  if (have > want)
    Fail(Place{file, record.lines[want], static_cast<long>(want) + 1}, "more columns than the first row: " + counts);
}

std::string NotANumber(const std::string& what, std::string_view text) {
  const std::string shown(Trimmed(text));
  const bool comma = shown.find(',') != std::string::npos;
  return what + " '" + shown + "' is not a number" + (comma ? " (a decimal comma? the point is the decimal sign)" : "");
}

std::string NameList(const std::vector<std::string>& names) {
  constexpr size_t SHOWN = 30;
  std::string list;
  for (size_t k = 0; k < names.size() && k < SHOWN; ++k) list += (k == 0 ? "" : ", ") + names[k];
  if (names.size() > SHOWN) list += ", ... (" + std::to_string(names.size()) + " in all)";
  return list;
}

Cross ReadCross(CsvReader& csv, const CrossChoices& choices) {
  Cross cross;
  cross.file = csv.file();
  const CrossLayout layout = ReadMapRows(csv, choices, cross);
  ReadIndividualRows(csv, layout, choices, cross);
  WarnMapOrder(layout, cross);
  WarnColocatedConflicts(cross);
  return cross;
}

}  // namespace lodscan::import
