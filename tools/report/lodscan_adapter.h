// Everything the report command takes from lodscan's libraries: control file, map, result lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace lodscan::report_tool {

// The control file lodscan reads in its working folder.
inline constexpr char CONTROL_FILE[] = "lodscan.par";

// The names of lines 11 (data file) and 13 (result file) of a control file, without
// their surrounding blanks; blank when the control file leaves them blank.
struct ControlNames {
  std::string dataFile;
  std::string resultFile;
};
inline constexpr long CONTROL_DATA_LINE = 11;
inline constexpr long CONTROL_RESULT_LINE = 13;
ControlNames ReadControlNames(const std::string& path);

// The marker map of a data file, read with the data file's own format texts: the group
// label and the position (cM) of markers 1..n, marker k at index k-1.
struct MapColumns {
  std::string title;  // the data file's first line, without its trailing blanks
  std::vector<int> labels;
  std::vector<double> positions;
};
MapColumns ReadMapColumns(const std::string& path);

// The lines of a text file as lodscan reads them: the data of a line ends at its first
// CR or LF. Opening fails with a ToolError naming the file.
class LineFile {
 public:
  explicit LineFile(const std::string& path);
  ~LineFile();
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  // The next line; false at the end of the file.
  bool Next(std::string& line);
  long number() const { return number_; }  // of the line last taken

 private:
  std::FILE* file_ = nullptr;
  long number_ = 0;
};

// One row of a field table (the folder manifest, the run record) and the line it stands on.
struct FieldTableRow {
  std::string field;
  int64_t index = 0;
  std::string value;
  long line = 0;
};

// The rows of a field table file, read with lodscan's field-table reader. A file that
// cannot be read, is larger than MAX_FIELD_TABLE_BYTES or breaks the table's rules is a
// ToolError naming the file and, for a rule, the line.
inline constexpr long long MAX_FIELD_TABLE_BYTES = 64LL << 20;
std::vector<FieldTableRow> ReadFieldTableRows(const std::string& path);

// The kinds of line of a result file, each written by lodscan with its own format text.
enum class LineKind { NullFit, ScanHeader, Position, Maximum, Permutation };

// One field of a line, cut by the format text of a kind.
struct LineField {
  char letter = 0;  // A, I, F or E
  int first = 0;    // first column, counted from 1
  int width = 0;
  int decimals = 0;       // F, E
  std::string text;       // the columns of the field that the line holds
  bool complete = false;  // the line holds every column of the field
  bool fits = false;      // A: the kind's fixed text; I, F, E: a number or asterisks
  bool stars = false;     // I, F, E: asterisks, lodscan's sign of a value too wide
  double value = 0.0;     // I, F, E: the number read
};

// The fields of `line` laid out as a line of `kind`; and the width of such a line.
std::vector<LineField> CutResultLine(LineKind kind, const std::string& line);
int LineWidth(LineKind kind);

}  // namespace lodscan::report_tool
