// The rows of a field table file (the folder manifest, the run record) and the values read from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/lodscan_adapter.h"

namespace lodscan::report_tool {

class FieldRows {
 public:
  // Reads the file; a fault is a ToolError naming the file and the line.
  explicit FieldRows(std::string file);
  FieldRows(std::string file, std::vector<FieldTableRow> rows) : file_(std::move(file)), rows_(std::move(rows)) {}

  const std::string& File() const { return file_; }

  // The first row of `field` with `index`; null when there is none.
  const FieldTableRow* Find(std::string_view field, int64_t index = 0) const;
  // Every row of `field`, in file order.
  std::vector<const FieldTableRow*> All(std::string_view field) const;

  // The values of rows, each checked: a value that is not of its kind is a ToolError
  // naming the file, the line and the field.
  bool Logical(const FieldTableRow& row) const;          // TRUE or FALSE
  int64_t WholeNumber(const FieldTableRow& row) const;   // 0 to 2^62 in decimal digits
  double Number(const FieldTableRow& row) const;         // a finite number, as written by fmt or %.17g

  // Rows of `field` indexed 1, 2, ..., n, each once, in this order: their values by index
  // (item k at k-1). Any other index is a ToolError naming the line.
  std::vector<const FieldTableRow*> Items(std::string_view field) const;

  [[noreturn]] void Fail(const FieldTableRow& row, const std::string& what) const;
  [[noreturn]] void Fail(const std::string& what) const;  // of the file as a whole

 private:
  std::string file_;
  std::vector<FieldTableRow> rows_;
};

}  // namespace lodscan::report_tool
