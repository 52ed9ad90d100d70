// Test helpers: result-file lines in lodscan's own layouts, fixtures.
#include "test_files.h"

#include "report/formatted.h"
#include "report/report_lines.h"
#include "report/result_layout.h"

namespace lodscan::report_tool::test {

namespace {

// Renders the items through lodscan's own formatted-line writer into a zero-initialised Record. It
// then copies exactly record.len bytes of the record's text.
std::string Build(const char* format, const std::vector<Item>& items) {
  Record record{};
  BuildFormatted(record, format, items.data(), static_cast<int>(items.size()));
  return std::string(record.text, static_cast<size_t>(record.len));
}

// Both null-fit and position lines end with 16 real values: the first is -0.5 and the remaining
// fifteen are 0.0.
void AddParameterValues(std::vector<Item>& items) {
  for (int h = 1; h <= 16; ++h) items.push_back(Real(h == 1 ? -0.5 : 0.0));
}

}  // namespace

// LODSCAN_SOURCE_DIR must be a string literal, because it is joined to the relative path by
// literal concatenation.
std::string ExampleDataFile() { return LODSCAN_SOURCE_DIR "/examples/hyper/hyper.dat"; }
std::string ExampleResultFile() { return LODSCAN_SOURCE_DIR "/tests/tools/report/data/hyper.res"; }

std::string NullFitLine() {
  // The null fit holds NOQTL_POS as a Real4 item, then the real -50.6, then the parameter values.
  std::vector<Item> items = {Real4(NOQTL_POS), Real(-50.6)};
  AddParameterValues(items);
  return Build(NULL_FIT_FORMAT, items);
}

std::string HeaderLine(int group, double start, double finish) {
  return Build(SCAN_HEADER_FORMAT, {Text(SCAN_HEADER_GROUP), Int(group), Text(SCAN_HEADER_START), Real(start),
                                    Text(SCAN_HEADER_FINISH), Real(finish)});
}

// The item order must follow POSITION_FORMAT: position, marker, 0.0, the likelihood label and
// 100.0, the LOD label and the lod, then the parameter values.
std::string PositionLine(double position, int marker, double lod) {
  std::vector<Item> items = {Real(position), Int(marker),        Real(0.0), Text(POSITION_LIKELIHOOD),
                             Real(100.0),    Text(POSITION_LOD), Real(lod)};
  AddParameterValues(items);
  return Build(POSITION_FORMAT, items);
}

std::string MaximumLine(double lod) { return Build(MAXIMUM_FORMAT, {Text(MAXIMUM_TEXT), Real(lod)}); }

std::string PermutationLine(int number, double lod) {
  return Build(PERMUTATION_FORMAT, {Int(number), Text(PERMUTATION_TEXT), Real(lod)});
}

std::string ResultText(const std::vector<std::string>& lines) {
  std::string text;
  // Every line gets CR LF, the last one included. An empty vector gives an empty string.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// MaximumLine repeats 2.25, the largest position LOD, found at 10.0 in group 1. Each group's first
// and last positions equal the start and finish in its header.
std::vector<std::string> SmallResultLines() {
  return {NullFitLine(),
          HeaderLine(1, 0.0, 20.0),
          PositionLine(0.0, 1, 0.5),
          PositionLine(10.0, 2, 2.25),
          PositionLine(20.0, 3, 1.0),
          HeaderLine(2, 5.0, 25.0),
          PositionLine(5.0, 4, 0.25),
          PositionLine(15.0, 5, 0.75),
          PositionLine(25.0, 6, 0.5),
          MaximumLine(2.25),
          PermutationLine(1, 1.5),
          PermutationLine(2, 0.875)};
}

}  // namespace lodscan::report_tool::test
