// The tables of fields that describe an analysis folder and a run: "field<TAB>index<TAB>value" rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lodscan {

// One row: a field name of lower-case letters, digits and '_'; an index (0 for a field that
// stands once, else the item it belongs to: a group, a trait column, a fixed gene, ...); a
// value of any bytes but tab, carriage return, line feed and NUL.
struct FieldRow {
  std::string field;
  int64_t index = 0;
  std::string value;
};

// The header line every such table begins with, line end included.
inline constexpr std::string_view FIELD_TABLE_HEADER = "field\tindex\tvalue\n";

// A field name, an index and a value that a row can hold (see FieldRow).
bool IsFieldName(std::string_view field);
bool IsFieldValue(std::string_view value);

// A row as written, line end included. Throws std::invalid_argument for a row that cannot
// be written (see FieldRow), so that nothing is written that reads back otherwise.
std::string FieldRowText(const FieldRow& row);

class FieldTable {
 public:
  // Appends a row; throws std::invalid_argument as FieldRowText does.
  void Add(std::string field, int64_t index, std::string value);
  void Add(std::string field, std::string value) { Add(std::move(field), 0, std::move(value)); }

  const std::vector<FieldRow>& Rows() const { return rows_; }

  // The first row of `field` with `index`; null when there is none.
  const FieldRow* Find(std::string_view field, int64_t index = 0) const;

  // Every row of `field`, in table order.
  std::vector<const FieldRow*> FindAll(std::string_view field) const;

  // The header line and every row, each ending with a line feed.
  std::string Text() const;

 private:
  std::vector<FieldRow> rows_;
};

// Why a text is not such a table: its line (from 1) and the fault.
struct FieldTableFault {
  int64_t line = 0;
  std::string what;
};

// Reads a table written by FieldTable::Text or FieldRowText. Lines may end with LF or CR LF;
// the last line may lack its end. Every line after the header must hold three cells: a
// field name, a whole number from 0 to 2^62 and a value. Rows of fields the reader does not
// know are kept. A fault names the first line that breaks these rules.
std::variant<FieldTable, FieldTableFault> ParseFieldTable(std::string_view text);

}  // namespace lodscan
