// One line of a result file, recognised by its layout, with the values the report uses.
#include "report/result_line.h"

#include <cmath>
#include <vector>

#include "common/tool_error.h"

namespace lodscan::report_tool {

using toolkit::ToolError;
using toolkit::Place;

namespace {

// Fields of the layouts that hold the values used (see report/result_layout.h).
constexpr size_t NULL_FIT_LIKELIHOOD = 1;
constexpr size_t HEADER_GROUP = 1;
constexpr size_t POSITION_CM = 0;
constexpr size_t POSITION_MARKER = 1;
constexpr size_t POSITION_LOD_VALUE = 6;
constexpr size_t MAXIMUM_LOD = 1;
constexpr size_t PERMUTATION_NUMBER = 0;
constexpr size_t PERMUTATION_LOD = 2;

// None sends the search on to the next kind; Short means the text agrees with this kind's layout
// as far as it goes but is shorter than the layout's width; Full means it has exactly the width
// and every field agrees.
enum class Match { None, Short, Full };

// Gives the kind's name for the cut-short message; the return after the switch is reached only for
// a value outside the enumerators.
const char* KindName(LineKind kind) {
  switch (kind) {
    case LineKind::NullFit: return "null-fit line";
    case LineKind::ScanHeader: return "scan header";
    case LineKind::Position: return "position line";
    case LineKind::Maximum: return "MAX.LOD line";
    case LineKind::Permutation: return "permutation line";
  }
  return "line";
}

// Fields past the end of the text come back empty, so a cut line is judged only on the fields it
// reaches. A short line counts as a cut line of this kind only when it has a complete letter field
// or the kind is the null-fit line; otherwise it is None, so a short line of no clear kind falls
// through to the next kind and finally to Unknown.
Match MatchKind(LineKind kind, const std::vector<LineField>& fields, size_t length) {
  const size_t width = static_cast<size_t>(LineWidth(kind));
  if (length > width) return Match::None;
  bool marker = kind == LineKind::NullFit;
  for (const LineField& f : fields) {
    if (f.text.empty()) break;
    // A numeric field cut by the line's end may hold text such as a lone sign that is no number
    // yet, so it is let pass; a cut letter field must still fit.
    const bool cutNumber = !f.complete && f.letter != 'A';  // a number cut anywhere, even after its sign
    if (!f.fits && !cutNumber) return Match::None;
    marker = marker || (f.letter == 'A' && f.complete);
  }
  if (length == width) return Match::Full;
  return marker ? Match::Short : Match::None;
}

// The last column is first + width - 1, so a field starting at 5 that is 3 wide gives "columns
// 5-7".
std::string Columns(const LineField& f) {
  return "columns " + std::to_string(f.first) + "-" + std::to_string(f.first + f.width - 1);
}

// A value lodscan writes in Fw.d or Iw has fewer than w - d integer digits.
bool WithinField(const LineField& f) {
  const int digits = f.width - (f.letter == 'I' ? 0 : f.decimals + 1);
  return std::fabs(f.value) < std::pow(10.0, digits);
}

// Asterisks are checked first, as they are the field overflowing; then the value must lie in the
// field's range. Either fault throws with the columns, so the caller gets only a value lodscan
// could have written.
double Needed(const std::vector<LineField>& fields, size_t index, const char* what, const LinePlace& place) {
  const LineField& f = fields.at(index);
  if (f.stars) {
    throw ToolError(Place{place.file, place.number}, Columns(f) + " show asterisks: " + what + " was too wide for its columns");
  }
  if (!WithinField(f)) {
    throw ToolError(Place{place.file, place.number}, Columns(f) + " hold '" + f.text + "', not " + what + " as lodscan writes it");
  }
  return f.value;
}

ResultLine Values(LineKind kind, const std::vector<LineField>& fields, const LinePlace& place) {
  ResultLine line;
  line.kind = kind;
  if (kind == LineKind::NullFit) {
    // Only a run with fixed genes needs it: a value that is no number is told when it is needed.
    const LineField& f = fields.at(NULL_FIT_LIKELIHOOD);
    // A null-fit value that is asterisks or no number only clears hasLikelihood; nothing is thrown
    // here.
    line.hasLikelihood = f.fits && !f.stars;
    line.likelihood = f.value;
  } else if (kind == LineKind::ScanHeader) {
    line.groupStars = fields.at(HEADER_GROUP).stars;
    // With asterisks the group number stays 0 and groupStars tells the reader why.
    if (!line.groupStars) line.group = static_cast<int>(Needed(fields, HEADER_GROUP, "the group number", place));
  } else if (kind == LineKind::Position) {
    line.position = Needed(fields, POSITION_CM, "the position", place);
    line.markerStars = fields.at(POSITION_MARKER).stars;
    if (!line.markerStars) line.marker = static_cast<int>(Needed(fields, POSITION_MARKER, "the marker number", place));
    line.lod = Needed(fields, POSITION_LOD_VALUE, "the LOD", place);
  } else if (kind == LineKind::Maximum) {
    line.lod = Needed(fields, MAXIMUM_LOD, "the largest LOD", place);
  } else if (kind == LineKind::Permutation) {
    line.permutationStars = fields.at(PERMUTATION_NUMBER).stars;
    if (!line.permutationStars) {
      line.permutation = static_cast<long>(Needed(fields, PERMUTATION_NUMBER, "the permutation number", place));
    }
    line.lod = Needed(fields, PERMUTATION_LOD, "the permutation's largest LOD", place);
  }
  return line;
}

// Gives the line's length against the layout's width, as in "cut short: 40 of the 62 columns of a
// position line".
[[noreturn]] void CutShort(LineKind kind, size_t length, const LinePlace& place) {
  throw ToolError(Place{place.file, place.number}, "cut short: " + std::to_string(length) + " of the " + std::to_string(LineWidth(kind)) +
                               " columns of a " + KindName(kind) +
                               (place.last ? " (the run may have ended while writing it)" : ""));
}

[[noreturn]] void Unknown(const std::string& text, const LinePlace& place) {
  std::string what = text.empty() ? "an empty line" : "not a line of a lodscan result file";
  if (place.last) what += " (the last line: is the file cut short?)";
  throw ToolError(Place{place.file, place.number}, what);
}

}  // namespace

ResultLine ReadResultLine(const std::string& text, const LinePlace& place) {
  const LineKind kinds[] = {LineKind::Position, LineKind::ScanHeader, LineKind::Maximum, LineKind::Permutation,
                            LineKind::NullFit};
  for (LineKind kind : kinds) {
    if (kind == LineKind::NullFit && place.number != 1) continue;
    const std::vector<LineField> fields = CutResultLine(kind, text);
    const Match match = MatchKind(kind, fields, text.size());
    if (match == Match::Full) return Values(kind, fields, place);
    if (match == Match::Short) CutShort(kind, text.size(), place);
  }
  // Unknown is [[noreturn]], so the function needs no return after the loop.
  Unknown(text, place);
}

}  // namespace lodscan::report_tool
