// The data file written with the program's formatted-line writer, in fields that fit the values.
#include "import/data_file_text.h"

#include <algorithm>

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

// One record per individual: the trait, a blank, one column per genotype code, on one line
// when it fits FORMAT_LINE columns. A longer record goes on over further lines of
// FORMAT_LINE codes each: the format's last group serves every further line.
std::string IndividualLines(const Cross& cross, const WrittenTrait& trait, DataFileText& data) {
  const RealField field = FitField(trait.values, trait.decimals);
  const int markers = static_cast<int>(cross.markers.size());
  const int onFirst = std::min(markers, FORMAT_LINE - field.width - 1);
  if (onFirst < 1 && markers > 0)
    Fail(Place{cross.file}, "the trait values are too long for the lines of the data file");
  const std::string firstFormat = std::string("(")
                                      .append(Field('F', field.width, field.decimals))
                                      .append(",1X,")
                                      .append(Repeated(onFirst, "I1").substr(1));
  const std::string moreFormat = Repeated(FORMAT_LINE, "I1");
  data.individualFormat = onFirst == markers ? firstFormat
                                             : firstFormat.substr(0, firstFormat.size() - 1) + "/" + moreFormat + ")";
  std::string text;
  for (size_t k = 0; k < cross.individuals.size(); ++k) {
    const double value = trait.values[k];
    const std::vector<int>& codes = cross.individuals[k].codes;
    std::vector<Item> items{Real(value)};
    for (int m = 0; m < onFirst; ++m) items.push_back(Int(codes[static_cast<size_t>(m)]));
    text += Formatted(firstFormat, items);
    std::vector<Item> more;
    for (int m = onFirst; m < markers; ++m) more.push_back(Int(codes[static_cast<size_t>(m)]));
    text += Lines(moreFormat, more, FORMAT_LINE);
    data.traitAsRead.push_back(ReadBack(FixedText(value, field)));
  }
  return text;
}

}  // namespace

DataFileText BuildDataFile(const Cross& cross, const std::vector<int>& labels, const WrittenTrait& trait,
                           const std::string& title) {
  DataFileText data;
  std::string labelFormat, positionFormat;
  const std::string labelLines = LabelLines(cross, labels, labelFormat);
  const std::string positionLines = PositionLines(cross, positionFormat);
  const std::string individualLines = IndividualLines(cross, trait, data);
  const int32_t dims[] = {static_cast<int32_t>(cross.individuals.size()), 1, static_cast<int32_t>(cross.markers.size()),
                          static_cast<int32_t>(cross.groups.size())};
  data.text = title.substr(0, FORMAT_LINE) + "\n" +
              Formatted("(4I4)", {Int(dims[0]), Int(dims[1]), Int(dims[2]), Int(dims[3])}) + labelFormat + "\n" +
              positionFormat + "\n" + data.individualFormat + "\n" + labelLines + positionLines + individualLines;
  return data;
}

}  // namespace lodscan::import
