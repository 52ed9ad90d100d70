// The CSV reader: quoting, line ends and the byte-order mark, and the places of its faults.
#include "import/csv_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/tool_error.h"

namespace lodscan::import {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Reads every record of text; when lines is given, it receives the line each record begins on, one
// per row.
Rows ReadAll(const std::string& text, std::vector<long>* lines = nullptr) {
  std::istringstream in(text);
  CsvReader reader(in, "x.csv");
  Rows rows;
  CsvRecord record;
  // Next fills record and returns false at the end of the text.
  while (reader.Next(record)) {
    rows.push_back(record.fields);
    if (lines != nullptr) lines->push_back(record.line);
  }
  return rows;
}

// Each case's text must give exactly these rows. Line ends of any kind end records, a byte-order
// mark is dropped only when it is whole, and fields keep their blanks.
TEST(CsvReader, Records) {
  const struct {
    const char* what;
    std::string text;
    Rows rows;
  } cases[] = {
      {"plain", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
      {"no line end at the end", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"CR LF", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"lone CR", "a,b\r1,2\r", {{"a", "b"}, {"1", "2"}}},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "a,b\n",
       {{"a", "b"}}},
      {"a mark cut short is text",
       "\xEF\xBB"
       "a\n",
       {{"\xEF\xBB"
         "a"}}},
      {"empty fields", ",a,\n", {{"", "a", ""}}},
      {"empty lines skipped", "\n\na\r\n\r\nb\n\n", {{"a"}, {"b"}}},
      {"quoted comma", "\"1,5\",x\n", {{"1,5", "x"}}},
      {"doubled quotes", "\"say \"\"A\"\"\",\"\"\n", {{"say \"A\"", ""}}},
      {"line ends inside quotes", "\"a\nb\",\"c\r\nd\"\ne\n", {{"a\nb", "c\r\nd"}, {"e"}}},
      {"blanks kept", " a , b \n", {{" a ", " b "}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadAll(c.text), c.rows);
  }
}

// A field with line ends moves the count on, so later records keep their true lines.
TEST(CsvReader, LinesOfRecords) {
  std::vector<long> lines;
  ReadAll(
      "\xEF\xBB\xBF"
      "a\r\n\r\n\"b\nc\"\rd\ne",
      &lines);
  EXPECT_EQ(lines, (std::vector<long>{1, 3, 5, 6}));
}

// The message of the first fault met reading the whole text; empty when there is none.
std::string FaultOf(const std::string& text, std::uint64_t maxBytes, std::size_t maxColumns) {
  std::istringstream in(text);
  // maxBytes and maxColumns are passed to the reader as its limits.
  CsvReader reader(in, "x.csv", maxBytes, maxColumns);
  CsvRecord record;
  try {
    while (reader.Next(record)) {
    }
  } catch (const toolkit::ToolError& e) {
    return e.what();
  }
  return "";
}

TEST(CsvReader, FaultsNameTheLineAndTheColumn) {
  const struct {
    const char* what;
    std::string text;
    std::string message;
    // A case keeps the reader's default limits unless it gives its own.
    std::uint64_t maxBytes = MAX_CSV_BYTES;
    std::size_t maxColumns = MAX_CSV_COLUMNS;
  } cases[] = {
      {"quote in a plain field", "a,b\n1,2\"3\n", "x.csv, line 2, column 2: a quote inside a field"},
      {"text after the closing quote", "a,\"b\" ,c\n", "x.csv, line 1, column 2: text after the closing quote"},
      {"no closing quote", "a\n\"b,\nc\n\nd",
       "x.csv, line 2, column 1: the quoted field that begins here has no closing quote"},
      {"NUL byte", std::string("a,b\nc,\0d\n", 9), "x.csv, line 2, column 2: a NUL byte"},
      {"beyond the size limit", "a,b\nc,d\n", "x.csv, line 2, column 2: the file goes on beyond", 6},
      {"beyond the column limit", "a,b\nc,d,e\n", "x.csv, line 2, column 3: more than 2 columns", MAX_CSV_BYTES, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string fault = FaultOf(c.text, c.maxBytes, c.maxColumns);
    EXPECT_EQ(fault.rfind(c.message, 0), 0u) << fault;
  }
  EXPECT_EQ(FaultOf("a,b\nc,d\n", 8, 2), "");  // both limits reached, not passed
}

}  // namespace
}  // namespace lodscan::import
