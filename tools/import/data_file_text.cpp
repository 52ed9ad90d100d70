// The data file written with the program's formatted-line writer, in fields that fit the values.
#include "import/data_file_text.h"

#include <algorithm>
#include <cmath>

#include "common/tool_error.h"
#include "import/program_limits.h"
#include "import/real_field.h"
#include "report/formatted.h"

namespace lodscan::import {

using toolkit::Fail;
using toolkit::Place;

namespace {

constexpr int MAP_LINE = 75;  // columns of a label or position line, as in the bundled example

std::string Formatted(const std::string& format, const std::vector<Item>& items) {
  Record r{};
  BuildFormatted(r, format.c_str(), items.data(), static_cast<int>(items.size()));
  return std::string(r.text, static_cast<size_t>(r.len)) + "\n";
}

// The items in lines of `perLine`, each written with the format.
std::string Lines(const std::string& format, const std::vector<Item>& items, int perLine) {
  std::string text;
  for (size_t k = 0; k < items.size(); k += static_cast<size_t>(perLine)) {
    const size_t end = std::min(items.size(), k + static_cast<size_t>(perLine));
    text += Formatted(format,
                      std::vector<Item>(items.begin() + static_cast<long>(k), items.begin() + static_cast<long>(end)));
  }
  return text;
}

// A field descriptor: letter, width and, for a real, its decimals.
std::string Field(char letter, int width, int decimals = -1) {
  std::string text(1, letter);
  text.append(std::to_string(width));
  if (decimals >= 0) text.append(".").append(std::to_string(decimals));
  return text;
}

std::string Repeated(int count, const std::string& field) {
  return std::string("(").append(std::to_string(count)).append(field).append(")");
}

std::string LabelLines(const Cross& cross, const std::vector<int>& labels, std::string& format) {
  const int largest = *std::max_element(labels.begin(), labels.end());
  const int width = std::max(3, static_cast<int>(std::to_string(largest).size()) + 1);
  const int perLine = MAP_LINE / width;
  format = Repeated(perLine, Field('I', width));
  std::vector<Item> items;
  for (size_t g = 0; g < cross.groups.size(); ++g) {
    for (int k = 0; k < cross.groups[g].count; ++k) items.push_back(Int(labels[g]));
  }
  return Lines(format, items, perLine);
}

std::string PositionLines(const Cross& cross, std::string& format) {
  std::vector<double> positions;
  int decimals = 0;
  for (const auto& m : cross.markers) {
    positions.push_back(m.position);
    decimals = std::max(decimals, m.decimals);
  }
  const RealField field = FitField(positions, decimals);
  const int perLine = std::max(1, MAP_LINE / field.width);
  format = Repeated(perLine, Field('F', field.width, field.decimals));
  std::vector<Item> items;
  for (double p : positions) items.push_back(Real(p));
  return Lines(format, items, perLine);
}

// "nX", or "X" for one.
std::string Counted(int count, const std::string& field) {
  return count == 1 ? field : std::to_string(count) + field;
}

// Where an individual's record puts its values: real fields of `field` in lines of
// `perLine`, `full` such lines, then the last `onLast` reals, a blank and `codesOnLast`
// genotype codes (none when the reals fill the line), then lines of FORMAT_LINE codes.
struct RecordLayout {
  RealField field;
  int perLine = 1, full = 0, onLast = 1, codesOnLast = 0;
};

RecordLayout LayoutOf(const RealField& field, int reals, int markers) {
  RecordLayout r{field};
  r.perLine = std::max(1, FORMAT_LINE / field.width);
  r.full = (reals - 1) / r.perLine;
  r.onLast = reals - r.full * r.perLine;
  r.codesOnLast = std::max(0, std::min(markers, FORMAT_LINE - r.onLast * field.width - 1));
  return r;
}

// (Fw.d,1X,nI1) for one real of a record that fits a line; lines of reals first, as
// k(pFw.d/), and the codes that do not fit the last line of reals in groups of FORMAT_LINE.
std::string RecordFormat(const RecordLayout& r, int markers) {
  const std::string real = Field('F', r.field.width, r.field.decimals);
  std::string format = "(";
  if (r.full == 1) format += Counted(r.perLine, real) + "/";
  if (r.full > 1) format += std::to_string(r.full) + "(" + Counted(r.perLine, real) + "/),";
  format += Counted(r.onLast, real);
  if (r.codesOnLast > 0) format += ",1X," + std::to_string(r.codesOnLast) + "I1";
  if (r.codesOnLast < markers) format += "/" + Repeated(FORMAT_LINE, "I1");
  return format + ")";
}

std::string RealText(double v, const RealField& field) {
  if (!std::isnan(v)) return FixedText(v, field);
  return std::string(static_cast<size_t>(field.width) - 2, ' ') + "NA";
}

// One record per individual: its trait columns, a blank, one column per genotype code, on
// one line when it fits FORMAT_LINE columns. A longer record goes on over further lines:
// reals first, then codes, FORMAT_LINE each.
std::string IndividualLines(const Cross& cross, const WrittenColumns& written, DataFileText& data) {
  std::vector<double> values;
  for (const auto& column : written.columns) {
    for (double v : column) {
      if (!std::isnan(v)) values.push_back(v);
    }
  }
  const int markers = static_cast<int>(cross.markers.size());
  const int reals = static_cast<int>(written.columns.size());
  const RecordLayout layout = LayoutOf(FitField(values, written.decimals), reals, markers);
  if (layout.field.width > FORMAT_LINE)
    Fail(Place{cross.file}, "the trait values are too long for the lines of the data file");
  data.individualFormat = RecordFormat(layout, markers);
  data.columnsAsRead.assign(written.columns.size(), {});
  std::string text;
  for (size_t i = 0; i < cross.individuals.size(); ++i) {
    for (size_t c = 0; c < written.columns.size(); ++c) {
      const std::string field = RealText(written.columns[c][i], layout.field);
      text += field;
      if (static_cast<int>(c) < layout.full * layout.perLine && (static_cast<int>(c) + 1) % layout.perLine == 0)
        text += "\n";
      data.columnsAsRead[c].push_back(std::isnan(written.columns[c][i]) ? written.columns[c][i] : ReadBack(field));
    }
    const std::vector<int>& codes = cross.individuals[i].codes;
    int m = 0;
    if (layout.codesOnLast > 0) text += " ";
    for (; m < layout.codesOnLast; ++m) text += static_cast<char>('0' + codes[static_cast<size_t>(m)]);
    text += "\n";
    for (int k = 0; m < markers; ++m, ++k) {
      text += static_cast<char>('0' + codes[static_cast<size_t>(m)]);
      if ((k + 1) % FORMAT_LINE == 0 || m + 1 == markers) text += "\n";
    }
  }
  return text;
}

}  // namespace

DataFileText BuildDataFile(const Cross& cross, const std::vector<int>& labels, const WrittenColumns& columns,
                           const std::string& title) {
  DataFileText data;
  std::string labelFormat, positionFormat;
  const std::string labelLines = LabelLines(cross, labels, labelFormat);
  const std::string positionLines = PositionLines(cross, positionFormat);
  const std::string individualLines = IndividualLines(cross, columns, data);
  const int32_t dims[] = {static_cast<int32_t>(cross.individuals.size()), static_cast<int32_t>(columns.columns.size()),
                          static_cast<int32_t>(cross.markers.size()),
                          static_cast<int32_t>(cross.groups.size())};
  data.text = title.substr(0, FORMAT_LINE) + "\n" +
              Formatted("(4I4)", {Int(dims[0]), Int(dims[1]), Int(dims[2]), Int(dims[3])}) + labelFormat + "\n" +
              positionFormat + "\n" + data.individualFormat + "\n" + labelLines + positionLines + individualLines;
  return data;
}

}  // namespace lodscan::import
