// The tables of fields that describe an analysis folder and a run.
#include "core/field_table.h"

#include <charconv>
#include <stdexcept>
#include <utility>

namespace lodscan {

namespace {

// 2^62 has 19 digits, which matches the length limit in ReadIndex.
constexpr int64_t MAX_INDEX = int64_t{1} << 62;

bool IsFieldChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// A whole number of decimal digits from 0 to MAX_INDEX, nothing else.
bool ReadIndex(std::string_view text, int64_t& index) {
  // The digit loop refuses a sign, which from_chars would take; the 19-digit limit still lets
  // numbers past the int64 range through, and for those from_chars reports an error and the read
  // fails.
  if (text.empty() || text.size() > 19) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
  return ec == std::errc{} && end == text.data() + text.size() && index <= MAX_INDEX;
}

// The next line of `text` from `at`, without its LF or CR LF; `at` moves past it.
std::string_view NextLine(std::string_view text, std::size_t& at) {
  // Only one carriage return before the line feed is removed; with no line feed, the line runs to
  // the end and `at` becomes the text's size.
  const std::size_t end = text.find('\n', at);
  std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
  at = end == std::string_view::npos ? text.size() : end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The header without its line feed, because NextLine strips line ends before the comparison.
std::string HeaderText() { return std::string(FIELD_TABLE_HEADER.substr(0, FIELD_TABLE_HEADER.size() - 1)); }

}  // namespace

bool IsFieldName(std::string_view field) {
  if (field.empty()) return false;
  for (char c : field)
    if (!IsFieldChar(c)) return false;
  return true;
}

// An empty value is allowed.
bool IsFieldValue(std::string_view value) {
  for (char c : value)
    if (c == '\t' || c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

std::string FieldRowText(const FieldRow& row) {
  if (!IsFieldName(row.field)) throw std::invalid_argument("not a field name: '" + row.field + "'");
  if (row.index < 0 || row.index > MAX_INDEX) throw std::invalid_argument("index out of range in field " + row.field);
  if (!IsFieldValue(row.value))
    throw std::invalid_argument("the value of field " + row.field + " holds a tab, a line end or a NUL");
  // The index is written in plain decimal, which ReadIndex reads back.
  return row.field + '\t' + std::to_string(row.index) + '\t' + row.value + '\n';
}

void FieldTable::Add(std::string field, int64_t index, std::string value) {
  FieldRow row{std::move(field), index, std::move(value)};
  (void)FieldRowText(row);  // refuses a row that would not read back
  rows_.push_back(std::move(row));
}

// A linear search; Add does not refuse duplicates, so only the first match is found.
const FieldRow* FieldTable::Find(std::string_view field, int64_t index) const {
  for (const FieldRow& row : rows_)
    if (row.field == field && row.index == index) return &row;
  return nullptr;
}

std::vector<const FieldRow*> FieldTable::FindAll(std::string_view field) const {
  std::vector<const FieldRow*> found;
  for (const FieldRow& row : rows_)
    if (row.field == field) found.push_back(&row);
  return found;
}

// Every row passed FieldRowText in Add, so none throws here.
std::string FieldTable::Text() const {
  std::string text(FIELD_TABLE_HEADER);
  for (const FieldRow& row : rows_) text += FieldRowText(row);
  return text;
}

std::variant<FieldTable, FieldTableFault> ParseFieldTable(std::string_view text) {
  std::size_t at = 0;
  if (text.empty()) return FieldTableFault{1, "the file is empty"};
  if (NextLine(text, at) != HeaderText())
    return FieldTableFault{1, "the header line is not 'field<TAB>index<TAB>value'"};
  FieldTable table;
  for (int64_t line = 2; at < text.size(); ++line) {
    const std::string_view row = NextLine(text, at);
    const std::size_t tab1 = row.find('\t');
    // A third tab stays inside the value, where IsFieldValue refuses it, which is why that fault
    // mentions a fourth cell.
    const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : row.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) return FieldTableFault{line, "not three cells separated by tabs"};
    const std::string_view field = row.substr(0, tab1);
    const std::string_view index = row.substr(tab1 + 1, tab2 - tab1 - 1);
    const std::string_view value = row.substr(tab2 + 1);
    if (!IsFieldName(field)) return FieldTableFault{line, "the field name is not lower-case letters, digits and '_'"};
    int64_t number = 0;
    if (!ReadIndex(index, number)) return FieldTableFault{line, "the index is not a whole number from 0 to 2^62"};
    if (!IsFieldValue(value)) return FieldTableFault{line, "the value holds a fourth cell, a carriage return or a NUL"};
    // Every check Add makes has already passed, so this cannot throw.
    table.Add(std::string(field), number, std::string(value));
  }
  return table;
}

}  // namespace lodscan
