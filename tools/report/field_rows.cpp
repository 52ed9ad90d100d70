// The rows of a field table file (the folder manifest, the run record) and the values read from them.
#include "report/field_rows.h"

#include <charconv>
#include <cmath>

#include "common/tool_error.h"

namespace lodscan::report_tool {

using toolkit::Place;
using toolkit::ToolError;

// rows_ is built from file_ because file_ is declared first and already holds the moved name; the
// parameter itself is left moved-from.
FieldRows::FieldRows(std::string file) : file_(std::move(file)), rows_(ReadFieldTableRows(file_)) {}

// A linear search; when a field and index appear twice, the first row is the one found.
const FieldTableRow* FieldRows::Find(std::string_view field, int64_t index) const {
  for (const FieldTableRow& row : rows_)
    if (row.field == field && row.index == index) return &row;
  return nullptr;
}

std::vector<const FieldTableRow*> FieldRows::All(std::string_view field) const {
  std::vector<const FieldTableRow*> found;
  for (const FieldTableRow& row : rows_)
    if (row.field == field) found.push_back(&row);
  return found;
}

// Only the upper-case words count, so "true" and "1" fail. Fail does not return, so no value is
// needed after it.
bool FieldRows::Logical(const FieldTableRow& row) const {
  if (row.value == "TRUE") return true;
  if (row.value == "FALSE") return false;
  Fail(row, "'" + row.value + "' is neither TRUE nor FALSE");
}

int64_t FieldRows::WholeNumber(const FieldTableRow& row) const {
  const std::string& v = row.value;
  int64_t number = 0;
  // Digits only, so no sign and no blanks, and at most 19 of them so that from_chars fits int64_t.
  // The 2^62 limit then applies on top: 4611686018427387904 passes and one more fails.
  const bool digits = !v.empty() && v.size() <= 19 && v.find_first_not_of("0123456789") == std::string::npos;
  const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), number);
  if (!digits || error != std::errc() || end != v.data() + v.size() || number > (int64_t{1} << 62))
    Fail(row, "'" + v + "' is not a whole number");
  return number;
}

double FieldRows::Number(const FieldTableRow& row) const {
  const std::string& v = row.value;
  double number = 0;
  const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), number);
  // from_chars reads "inf" and "nan", which isfinite rejects; a leading '+' or a blank fails to
  // parse.
  if (v.empty() || error != std::errc() || end != v.data() + v.size() || !std::isfinite(number))
    Fail(row, "'" + v + "' is not a number");
  return number;
}

std::vector<const FieldTableRow*> FieldRows::Items(std::string_view field) const {
  std::vector<const FieldTableRow*> items = All(field);
  // The rows of the field must be indexed 1 to n in file order: {1,2,3} passes, {1,3} fails at 3
  // with "2 was due", {2,1} fails at its first row, and a field without rows gives an empty list.
  for (size_t k = 0; k < items.size(); ++k) {
    if (items[k]->index != static_cast<int64_t>(k) + 1)
      Fail(*items[k], "index " + std::to_string(items[k]->index) + " where " + std::to_string(k + 1) +
                          " was due (the rows of a field are numbered 1, 2, ... in order)");
  }
  return items;
}

void FieldRows::Fail(const FieldTableRow& row, const std::string& what) const {
  // The place carries the file, the row's line, a column of 0 and the field's name, so the message
  // points at the row.
  throw ToolError(Place{file_, row.line, 0, row.field}, what);
}

void FieldRows::Fail(const std::string& what) const { throw ToolError(Place{file_}, what); }

}  // namespace lodscan::report_tool
