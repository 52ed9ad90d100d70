// The control file: headings, the three file names, the trait and no fixed gene.
#include "import/control_file_text.h"

#include "report/formatted.h"

namespace lodscan::import {

namespace {

constexpr int HEADING_LINES = 10;

std::string IntegerLine(int32_t v) {
  Record r{};
  const Item item = Int(v);
  BuildFormatted(r, "(I2)", &item, 1);
  return std::string(r.text, static_cast<size_t>(r.len)) + "\n";
}

}  // namespace

std::string BuildControlFile(const std::string& title, const std::string& data, const std::string& parameters,
                             const std::string& result) {
  // Slot 0 is never read: the title takes the first line, and the loop below starts at 1.
  const char* headings[HEADING_LINES] = {nullptr,
                                         "line 11: data file, line 12: parameter file, line 13: result file",
                                         "line 14: trait to analyse (I2), line 15: number of genes to fix (I2)",
                                         "lines 16 on: one fixed gene per line, group (I3) and position in cM (F8.3)",
                                         "",
                                         "",
                                         "",
                                         "",
                                         "",
                                         ""};
  std::string text = title + "\n";
  for (int k = 1; k < HEADING_LINES; ++k) text += std::string(headings[k]) + "\n";
  return text + data + "\n" + parameters + "\n" + result + "\n" + IntegerLine(1) + IntegerLine(0);
}

}  // namespace lodscan::import
