// The steps of reading a cross, shared by the reader of the map rows and that of the individual rows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/cross.h"
#include "import/cross_reader.h"
#include "common/tool_error.h"
#include "import/csv_reader.h"

namespace lodscan::import {

// What the first three rows tell about the columns.
struct CrossLayout {
  std::vector<std::string> names;  // row 1, blanks around them dropped
  int phenotypes = 0;              // the leading columns blank in row 2
  std::vector<int> traitColumns;      // from 0, in the order of Cross::traits
  std::vector<int> covariateColumns;  // from 0, in the order of Cross::covariates
  std::vector<int> markerColumns;  // from 0, in the order of Cross::markers
  long headerLine = 0;             // line of the names
  long mapLine = 0;                // line of the position row
};

// Reads rows 1 to 3: fills the layout and the markers and groups of the cross. Without a
// trait named, the traits are those of `byDefault` (default_trait.h).
struct DefaultTrait;
CrossLayout ReadMapRows(CsvReader& csv, const CrossChoices& choices, const DefaultTrait& byDefault, Cross& cross);

// Reads the individual rows to the end of the file.
void ReadIndividualRows(CsvReader& csv, const CrossLayout& layout, const CrossChoices& choices, Cross& cross);

// One warning for each marker placed before its predecessor in its group.
void WarnMapOrder(const CrossLayout& layout, Cross& cross);

// "phenotype NAME" or "marker NAME" for column c (from 0).
std::string ColumnName(const CrossLayout& layout, int c);

// Ends the import when the record has another number of fields than the first row.
void CheckWidth(const std::string& file, const CsvRecord& record, const CrossLayout& layout);

// "WHAT 'TEXT' is not a number", with a hint when the text has a decimal comma.
std::string NotANumber(const std::string& what, std::string_view text);

// A list of names for a message: "a, b, c", cut short after the first 30.
std::string NameList(const std::vector<std::string>& names, const std::string& separator = ", ");

// Ends the import when a name to be written into the folder's manifest holds a tab or a
// line end; `what` says whose name it is ("chromosome", "phenotype").
void CheckRecordable(const toolkit::Place& place, const std::string& what, std::string_view name);

}  // namespace lodscan::import
