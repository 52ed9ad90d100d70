// The report command's one link to lodscan's libraries: the field reader, the format
// texts and their interpreter, the line reader and the result file's layouts. Reads
// that lodscan's field reader refuses end with its own report on standard error; they
// come back here as a ToolError.
#include "report/lodscan_adapter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <variant>

#include "input/field_reader.h"
#include "input/format_text.h"
#include "input/numeric_field.h"
#include "input/text_unit.h"
#include "report/formatted.h"
#include "report/result_layout.h"
#include "common/tool_error.h"
#include "report/run_end.h"
#include "core/field_table.h"
#include "core/limits.h"

namespace lodscan::report_tool {

using toolkit::ToolError;
using toolkit::Place;

namespace {

// The control file: ten heading lines, then the data, parameter and result file names.
constexpr int CONTROL_HEADING_LINES = 10;
// Edit texts in lodscan's format notation. The first reads one text field of 255 columns, a whole
// line. The second reads four integers of four columns each.
constexpr char TEXT_LINE_FORMAT[] = "(A255)";
constexpr char DATA_DIMENSIONS_FORMAT[] = "(4I4)";
// The dimensions follow the title line. This is only the place reported when the marker count is
// refused.
constexpr long DATA_DIMENSIONS_LINE = 2;

// A NUL in the name would cut it short at c_str(), so another file would be opened. A folder is
// refused by stat so it gets its own message. A failed stat is let through, and fopen then reports
// the error with strerror.
std::FILE* OpenForReading(const std::string& path) {
  if (path.find('\0') != std::string::npos) throw ToolError(Place{path}, "the file name holds a NUL character");
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) throw ToolError(Place{path}, "is a folder, not a file");
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw ToolError(Place{path}, std::string("cannot open the file: ") + std::strerror(errno));
  return file;
}

// A text unit of lodscan's field reader over a file, closed when it goes.
struct Unit {
  // UnitAttach takes the FILE from OpenForReading, and the destructor closes it. Copying is
  // deleted so the file is closed exactly once. If opening throws, the constructor never completes
  // and nothing is closed.
  TextUnit unit;
  explicit Unit(const std::string& path) { UnitAttach(unit, OpenForReading(path), path.c_str()); }
  ~Unit() { UnitClose(unit); }
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;
};

// Each call consumes one line of the unit. The name is built only from the len characters
// CopyTrimmedName reports.
std::string ReadName(TextUnit& unit) {
  char text[TEXT_LEN];
  FieldRead(unit, TEXT_LINE_FORMAT, {DestText(text, TEXT_LEN)});
  char name[TEXT_LEN + 1];
  const size_t len = CopyTrimmedName(text, TEXT_LEN, name);
  return std::string(name, len);
}

ControlNames ReadNames(const std::string& path) {
  Unit file(path);
  for (int line = 1; line <= CONTROL_HEADING_LINES; ++line) ReadName(file.unit);
  ControlNames names;
  names.dataFile = ReadName(file.unit);
  ReadName(file.unit);  // the parameter file
  names.resultFile = ReadName(file.unit);
  return names;
}

int32_t ReadMarkerCount(TextUnit& unit, const std::string& path) {
  int32_t individuals = 0, traits = 0, markers = 0, groups = 0;
  FieldRead(unit, DATA_DIMENSIONS_FORMAT, {DestOf(individuals), DestOf(traits), DestOf(markers), DestOf(groups)});
  if (markers < 0 || markers > MAX_COUNT) {
    throw ToolError(Place{path, DATA_DIMENSIONS_LINE}, std::to_string(markers) + " markers; lodscan reads 0 to " + std::to_string(MAX_COUNT));
  }
  return markers;
}

template <typename T>
std::vector<T> ReadMarkerValues(TextUnit& unit, const char* format, int32_t markers) {
  std::vector<T> values(static_cast<size_t>(markers));
  std::vector<Dest> dests;
  for (T& v : values) dests.push_back(DestOf(v));
  FieldRead(unit, format, TEXT_LEN, dests.data(), markers);
  return values;
}

// The reads follow the data file's order: the title, the dimensions, then three format lines. The
// label values and then the positions come after. The individuals' format is read only to get past
// its line.
MapColumns ReadMap(const std::string& path) {
  Unit file(path);
  char title[TEXT_LEN], labelFormat[TEXT_LEN], positionFormat[TEXT_LEN], individualFormat[TEXT_LEN];
  FieldRead(file.unit, TEXT_LINE_FORMAT, {DestText(title, TEXT_LEN)});
  const int32_t markers = ReadMarkerCount(file.unit, path);
  FieldRead(file.unit, TEXT_LINE_FORMAT, {DestText(labelFormat, TEXT_LEN)});
  FieldRead(file.unit, TEXT_LINE_FORMAT, {DestText(positionFormat, TEXT_LEN)});
  FieldRead(file.unit, TEXT_LINE_FORMAT, {DestText(individualFormat, TEXT_LEN)});
  MapColumns map;
  // Copied at the full 255 columns, then trimmed. For a title of only blanks, find_last_not_of
  // returns npos, npos + 1 wraps to 0, and the title becomes empty.
  map.title = std::string(title, TEXT_LEN);
  // Trailing blanks and NUL bytes are no part of the title: both characters, not the literal's first.
  map.title.erase(map.title.find_last_not_of(std::string_view(" \0", 2)) + 1);
  // Labels are read as 16-bit values, as the format gives them, and widened to int.
  for (int16_t label : ReadMarkerValues<int16_t>(file.unit, labelFormat, markers)) map.labels.push_back(label);
  map.positions = ReadMarkerValues<double>(file.unit, positionFormat, markers);
  return map;
}

// lodscan's reader has written its report on standard error and ended the read.
template <typename Read>
auto WithReadReport(const char* what, const std::string& path, Read read) {
  try {
    return read(path);
  } catch (const RunEnd& end) {
    std::fputs(end.report.c_str(), stderr);
    std::fflush(stderr);
    throw ToolError(std::string("cannot read the ") + what + " " + path + " (see the report above)");
  }
}

// CutResultLine takes texts in order, one per A field. A format with more A fields than texts
// makes .at() throw std::out_of_range.
struct Layout {
  const char* format;
  std::vector<const char*> texts;  // of the A fields, in order
};

Layout LayoutOf(LineKind kind) {
  switch (kind) {
    case LineKind::NullFit: return {NULL_FIT_FORMAT, {}};
    case LineKind::ScanHeader: return {SCAN_HEADER_FORMAT, {SCAN_HEADER_GROUP, SCAN_HEADER_START, SCAN_HEADER_FINISH}};
    case LineKind::Position: return {POSITION_FORMAT, {POSITION_LIKELIHOOD, POSITION_LOD}};
    case LineKind::Maximum: return {MAXIMUM_FORMAT, {MAXIMUM_TEXT}};
    case LineKind::Permutation: return {PERMUTATION_FORMAT, {PERMUTATION_TEXT}};
  }
  // Reached only by a value outside the enumerators, since every case returns.
  throw std::logic_error("unknown kind of result line");
}

// The text lodscan writes for `text` in an A field of `width` columns.
std::string WrittenText(const char* text, int width) {
  Record record{};
  FormatA(record, width, text, static_cast<int>(std::strlen(text)));
  return std::string(record.text, static_cast<size_t>(record.len));
}

// Only a field filled with asterisks across its full width counts. A field cut short by the line's
// end does not.
bool AllStars(const std::string& text, int width) {
  return static_cast<int>(text.size()) == width && text.find_first_not_of('*') == std::string::npos;
}

void ReadNumber(LineField& field) {
  if (AllStars(field.text, field.width)) {
    field.stars = field.fits = true;
    return;
  }
  const char* s = field.text.data();
  const size_t n = field.text.size();
  if (field.letter == 'I') {
    int64_t v = 0;
    field.fits = ParseIntegerField(s, n, false, INT4_LIMIT, v) == FieldStatus::Ok;
    field.value = static_cast<double>(v);
  } else {
    field.fits = ParseRealField(s, n, false, field.decimals, 0, field.value) == FieldStatus::Ok;
  }
}

// pos is clamped to the line's length so substr cannot throw. For a 30-character line, a field at
// column 26 of width 10 gets 5 characters and complete is false.
LineField CutField(const Edit& edit, int64_t pos, const std::string& line) {
  LineField field;
  field.letter = edit.letter;
  field.first = static_cast<int>(pos) + 1;
  field.width = static_cast<int>(edit.width);
  field.decimals = static_cast<int>(edit.decimals);
  const size_t begin = std::min(static_cast<size_t>(pos), line.size());
  field.text = line.substr(begin, static_cast<size_t>(field.width));
  field.complete = static_cast<int>(field.text.size()) == field.width;
  return field;
}

// The walk of a layout's format text: its fields, each at its columns.
template <typename OnField>
int64_t WalkLayout(const char* format, OnField onField) {
  FormatWalk walk;
  FormatBegin(walk, format, static_cast<int64_t>(std::strlen(format)));
  int64_t pos = 0;
  for (Edit edit = FormatNext(walk); edit.kind != EditKind::End; edit = FormatNext(walk)) {
    if (edit.kind == EditKind::Field) {
      onField(edit, pos);
      pos += edit.width;
    } else if (edit.kind == EditKind::Controls) {
      pos = ApplyMove(edit.move, pos);
    } else {
      throw std::logic_error(std::string("result layout without a single line: ") + format);
    }
  }
  return pos;
}

}  // namespace

ControlNames ReadControlNames(const std::string& path) { return WithReadReport("control file", path, ReadNames); }

MapColumns ReadMapColumns(const std::string& path) { return WithReadReport("data file", path, ReadMap); }

// The whole file is read in 64 KiB chunks, and the size is checked after each chunk, so reading
// stops shortly past the limit. The file is closed on every path before any throw.
std::vector<FieldTableRow> ReadFieldTableRows(const std::string& path) {
  std::FILE* file = OpenForReading(path);
  std::string text;
  char buffer[1 << 16];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text.append(buffer, got);
    if (static_cast<long long>(text.size()) > MAX_FIELD_TABLE_BYTES) {
      std::fclose(file);
      throw ToolError(Place{path}, "larger than " + std::to_string(MAX_FIELD_TABLE_BYTES >> 20) +
                                       " MB: not a table of fields");
    }
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) throw ToolError(Place{path}, "a read error");
  std::variant<FieldTable, FieldTableFault> parsed = ParseFieldTable(text);
  if (const FieldTableFault* fault = std::get_if<FieldTableFault>(&parsed))
    throw ToolError(Place{path, static_cast<long>(fault->line)}, fault->what);
  std::vector<FieldTableRow> rows;
  long line = 1;  // the header
  for (const FieldRow& row : std::get<FieldTable>(parsed).Rows()) rows.push_back({row.field, row.index, row.value, ++line});
  return rows;
}

// OpenForReading throws rather than returning null, so the destructor always has a file to close.
LineFile::LineFile(const std::string& path) : file_(OpenForReading(path)) {}

LineFile::~LineFile() { std::fclose(file_); }

// number_ counts only the lines actually taken, so after the first successful Next it is 1.
bool LineFile::Next(std::string& line) {
  if (!ReadLineData(file_, line)) return false;
  ++number_;
  return true;
}

// An A field fits when its text matches the start of lodscan's written text. A line that ends
// inside the field can still fit, and complete tells whether it was cut. texts counts the A fields
// met so far.
std::vector<LineField> CutResultLine(LineKind kind, const std::string& line) {
  const Layout layout = LayoutOf(kind);
  std::vector<LineField> fields;
  size_t texts = 0;
  WalkLayout(layout.format, [&](const Edit& edit, int64_t pos) {
    LineField field = CutField(edit, pos, line);
    if (field.letter == 'A') {
      const std::string expected = WrittenText(layout.texts.at(texts++), field.width);
      field.fits = expected.compare(0, field.text.size(), field.text) == 0;
    } else {
      ReadNumber(field);
    }
    fields.push_back(field);
  });
  return fields;
}

// Walks the format with a callback that does nothing, only to get the final column.
int LineWidth(LineKind kind) {
  return static_cast<int>(WalkLayout(LayoutOf(kind).format, [](const Edit&, int64_t) {}));
}

}  // namespace lodscan::report_tool
