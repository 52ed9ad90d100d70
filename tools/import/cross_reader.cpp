// Reading a cross: the default trait, the map rows, the individual rows, co-located markers, the map order check.
#include "import/cross_reader.h"

#include <istream>

#include "common/tool_error.h"
#include "core/field_table.h"
#include "import/analysis_manifest.h"
#include "import/colocated_markers.h"
#include "import/cross_rows.h"
#include "import/default_trait.h"
#include "import/number_text.h"

namespace lodscan::import {

using toolkit::Fail;
using toolkit::Place;

// Columns before layout.phenotypes are phenotypes and the rest markers: with 2 phenotypes, c = 2
// names the first marker. c must index layout.names.
std::string ColumnName(const CrossLayout& layout, int c) {
  const std::string& name = layout.names[static_cast<size_t>(c)];
  return (c < layout.phenotypes ? "phenotype " : "marker ") + name;
}

void CheckWidth(const std::string& file, const CsvRecord& record, const CrossLayout& layout) {
  const size_t have = record.fields.size(), want = layout.names.size();
  const std::string counts =
      "this row has " + std::to_string(have) + " columns and the first row " + std::to_string(want);
  // A short row is reported at its first missing column: with 5 names and 3 fields, column 4
  // (1-based) on the row's last line, named after names[3].
  if (have < want) {
    const int c = static_cast<int>(have);
    Fail(Place{file, record.lines.back(), c + 1, ColumnName(layout, c)}, "missing: " + counts);
  }
  // lines[want] is the line on which the first surplus field begins.
  if (have > want)
    Fail(Place{file, record.lines[want], static_cast<long>(want) + 1}, "more columns than the first row: " + counts);
}

std::string NotANumber(const std::string& what, std::string_view text) {
  const std::string shown(Trimmed(text));
  // The hint is given for any comma in the trimmed text, such as "1,5".
  const bool comma = shown.find(',') != std::string::npos;
  return what + " '" + shown + "' is not a number" + (comma ? " (a decimal comma? the point is the decimal sign)" : "");
}

std::string NameList(const std::vector<std::string>& names, const std::string& separator) {
  constexpr size_t SHOWN = 30;
  std::string list;
  // At most SHOWN names are joined; a longer list ends with the full count, such as "... (42 in
  // all)".
  for (size_t k = 0; k < names.size() && k < SHOWN; ++k) list += (k == 0 ? "" : separator) + names[k];
  if (names.size() > SHOWN) list += separator + "... (" + std::to_string(names.size()) + " in all)";
  return list;
}

void CheckRecordable(const Place& place, const std::string& what, std::string_view name) {
  if (IsFieldValue(name)) return;
  Fail(place, "the " + what + " name holds a tab or a line end, which the folder's manifest " + ANALYSIS_MANIFEST +
                  " cannot hold; rename it in the file");
}

std::string TransformWord(TraitTransform transform) {
  switch (transform) {
    case TraitTransform::Fixed: return "fixed";
    case TraitTransform::Log: return "log";
    case TraitTransform::Rank: return "rank";
    case TraitTransform::None: break;
  }
  // TraitTransform::None breaks out of the switch and reaches this return.
  return "none";
}

Cross ReadCross(std::string_view text, const std::string& file, const CrossChoices& choices, std::uint64_t maxBytes) {
  // With a trait named, the default is not worked out and the text is read only once.
  const DefaultTrait byDefault = choices.TraitNamed() ? DefaultTrait{}
                                                      : ChooseDefaultTrait(text, file, choices, maxBytes);
  TextBuffer buffer(text);
  std::istream in(&buffer);
  CsvReader csv(in, file, maxBytes);
  Cross cross;
  cross.file = file;
  cross.type = choices.cross;
  // The map rows must come first: they give the layout that the individual rows are checked
  // against.
  const CrossLayout layout = ReadMapRows(csv, choices, byDefault, cross);
  ReadIndividualRows(csv, layout, choices, cross);
  // Co-located markers are resolved only after every individual's calls have been read, and the
  // map order is checked last, on the markers that remain.
  ResolveColocated(choices, cross);
  WarnMapOrder(layout, cross);
  return cross;
}

}  // namespace lodscan::import
