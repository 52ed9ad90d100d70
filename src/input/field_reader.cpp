// The field reader: a walk of the format text that takes values from columns of lines.
#include "input/field_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "input/column_move.h"
#include "input/format_text.h"
#include "input/numeric_field.h"
#include "input/read_error.h"
#include "report/run_end.h"

namespace lodscan {

namespace {

// A Ctrl-Z inside a numeric field reads as the end of the file.
constexpr char CTRL_Z = 26;

// The state of one FieldRead: the column in the current line, the scale and blank mode that the
// format's controls set, and how many destinations are filled so far, in order.
struct ReadState {
  TextUnit& unit;
  const char* format;
  int64_t formatLen;
  const Dest* dests;
  int count;
  int next = 0;  // destinations filled so far
  int64_t pos = 0;
  int64_t scale = 0;
  bool blankZero = false;
};

// Columns [begin, end) of the current line that a field covers (0-based).
struct Span {
  int64_t begin;
  int64_t end;
};

[[noreturn]] void Fail(const ReadState& st, int number, const char* description) {
  ReadError(number, st.unit.name, description);
}

// A line the unit cannot give is an end-of-file error that names the line number it wanted.
void TakeLine(ReadState& st) {
  if (!UnitNextLine(st.unit)) {
    char text[DESCRIPTION_CAP];
    std::snprintf(text, sizeof text, "end of file: the file ends before line %ld", st.unit.lineNo + 1);
    Fail(st, ERR_END_OF_FILE, text);
  }
  st.pos = 0;
}

const char* KindName(Dest::Kind kind) {
  switch (kind) {
    case Dest::Kind::Int2: return "a 16-bit integer";
    case Dest::Kind::Int4: return "a 32-bit integer";
    case Dest::Kind::Real8: return "a real";
    default: return "a text";
  }
}

// Pairs each edit letter with the destination kinds it may fill; any other pairing is a descriptor
// mismatch.
bool Suits(char letter, Dest::Kind kind) {
  const bool integer = kind == Dest::Kind::Int2 || kind == Dest::Kind::Int4;
  switch (letter) {
    case 'I':
    case 'Z': return integer;
    case 'F':
    case 'E':
    case 'D':
    case 'G': return kind == Dest::Kind::Real8;
    case 'A': return kind == Dest::Kind::Text;
    default: return false;  // L: no destination of this program is logical
  }
}

// A numeric field: w columns, or up to a comma (which is consumed). A Ctrl-Z in it is
// the end of the file.
Span NumericSpan(ReadState& st, int64_t width) {
  const std::string& line = st.unit.line;
  const int64_t len = static_cast<int64_t>(line.size());
  // Clamped to the line's length, while pos still advances by the full width: with pos 8, width 4
  // and a 10-column line, the span is [8,10) and pos becomes 12.
  Span s{std::min(st.pos, len), std::min(ColumnAdd(st.pos, width), len)};
  st.pos = ColumnAdd(st.pos, width);
  const size_t n = static_cast<size_t>(s.end - s.begin);
  // A comma ends the field early and the next field starts after it: I5 over "12,345" gives span
  // [0,2) and pos 3.
  const void* comma = std::memchr(line.data() + s.begin, ',', n);
  if (comma != nullptr) {
    s.end = static_cast<const char*>(comma) - line.data();
    st.pos = s.end + 1;
  }
  // Searched only within the span as the comma leaves it.
  const void* ctrlZ = std::memchr(line.data() + s.begin, CTRL_Z, static_cast<size_t>(s.end - s.begin));
  if (ctrlZ != nullptr) {
    char text[DESCRIPTION_CAP];
    std::snprintf(text, sizeof text, "end of file: Ctrl-Z in line %ld, column %lld", st.unit.lineNo,
                  static_cast<long long>(static_cast<const char*>(ctrlZ) - line.data() + 1));
    Fail(st, ERR_END_OF_FILE, text);
  }
  return s;
}

[[noreturn]] void FieldFault(const ReadState& st, FieldStatus status, Span s, const char* what) {
  char quote[QUOTE_MAX + 8];
  QuoteText(quote, sizeof quote, st.unit.line.data() + s.begin, static_cast<size_t>(s.end - s.begin));
  char text[DESCRIPTION_CAP];
  const bool overflow = status == FieldStatus::Overflow;
  std::snprintf(text, sizeof text, "%s in line %ld, columns %lld-%lld: '%s' %s %s",
                overflow ? "overflow" : "invalid number", st.unit.lineNo, static_cast<long long>(s.begin + 1),
                static_cast<long long>(s.end), quote, overflow ? "does not fit" : "is not", what);
  Fail(st, overflow ? ERR_OVERFLOW : ERR_INVALID_NUMBER, text);
}

void StoreInteger(const Dest& d, int64_t v) {
  if (d.kind == Dest::Kind::Int2) {
    *static_cast<int16_t*>(d.p) = static_cast<int16_t>(v);
  } else {
    *static_cast<int32_t*>(d.p) = static_cast<int32_t>(v);
  }
}

void ReadInteger(ReadState& st, const Edit& e, const Dest& d) {
  const Span s = NumericSpan(st, e.width);
  const char* text = st.unit.line.data() + s.begin;
  const size_t n = static_cast<size_t>(s.end - s.begin);
  const bool narrow = d.kind == Dest::Kind::Int2;
  int64_t v = 0;
  FieldStatus status;
  if (e.letter == 'Z') {
    // The width in bits of the destination bounds the hexadecimal value.
    status = ParseHexField(text, n, st.blankZero, narrow ? 16 : 32, v);
  } else {
    // Given the limit of the destination's width, so an Ok value fits the store below.
    status = ParseIntegerField(text, n, st.blankZero, narrow ? INT2_LIMIT : INT4_LIMIT, v);
  }
  // An overflow names the destination's kind; any other failure names the text expected.
  if (status == FieldStatus::Overflow) FieldFault(st, status, s, KindName(d.kind));
  if (status != FieldStatus::Ok) FieldFault(st, status, s, e.letter == 'Z' ? "a hexadecimal number" : "an integer");
  StoreInteger(d, v);
}

// The field's text is NA, blanks and tabs around it aside.
bool IsMissingText(const char* text, size_t n) {
  size_t begin = 0, end = n;
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  // Only the two capitals N and A count, so "na" or "N A" stay ordinary text for the parse.
  return end - begin == 2 && text[begin] == 'N' && text[begin + 1] == 'A';
}

void ReadReal(ReadState& st, const Edit& e, const Dest& d) {
  const Span s = NumericSpan(st, e.width);
  // Only a destination that allows a missing value takes NA as a quiet NaN.
  if (d.missingAllowed && IsMissingText(st.unit.line.data() + s.begin, static_cast<size_t>(s.end - s.begin))) {
    *static_cast<double*>(d.p) = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  double v = 0.0;
  const FieldStatus status = ParseRealField(st.unit.line.data() + s.begin, static_cast<size_t>(s.end - s.begin),
                                            st.blankZero, e.decimals, st.scale, v);
  if (status != FieldStatus::Ok) FieldFault(st, status, s, status == FieldStatus::Overflow ? "the range of reals" : "a real number");
  *static_cast<double*>(d.p) = v;
}

// w <= len: the w characters from the left, then blanks; w > len: the last len of them.
void ReadText(ReadState& st, const Edit& e, const Dest& d) {
  const int64_t len = d.len > 0 ? d.len : 0;
  // A with no width takes the destination's length: A into a 255-column text reads 255 columns.
  const int64_t width = e.hasWidth ? e.width : len;
  // A wider field keeps its last len columns: A8 into 5 characters starts 3 columns later and
  // takes 5; A3 into 5 takes 3 and pads 2 blanks.
  const int64_t from = width > len ? ColumnAdd(st.pos, width - len) : st.pos;
  const int64_t take = std::min(width, len);
  const std::string& line = st.unit.line;
  const int64_t lineLen = static_cast<int64_t>(line.size());
  char* out = static_cast<char*>(d.p);
  // Nothing is copied when the field starts past the line's end, so the whole destination becomes
  // blanks.
  int64_t have = from < lineLen ? std::min(take, lineLen - from) : 0;
  if (have > 0) std::memcpy(out, line.data() + from, static_cast<size_t>(have));
  if (len > have) std::memset(out + have, ' ', static_cast<size_t>(len - have));
  // The position moves by the field's width, whatever the line held.
  st.pos = ColumnAdd(st.pos, width);
}

void ReadField(ReadState& st, const Edit& e) {
  const Dest& d = st.dests[st.next];
  if (!Suits(e.letter, d.kind)) {
    char text[DESCRIPTION_CAP];
    std::snprintf(text, sizeof text, "descriptor mismatch in line %ld: %c field for %s (value %d of the read)",
                  st.unit.lineNo, e.letter, KindName(d.kind), st.next + 1);
    Fail(st, ERR_DESCRIPTOR_MISMATCH, text);
  }
  Edit field = e;
  // Z without a width reads 4 columns for a 16-bit destination and 8 for a 32-bit one.
  if (!field.hasWidth && field.letter == 'Z') field.width = d.kind == Dest::Kind::Int2 ? 4 : 8;
  switch (d.kind) {
    case Dest::Kind::Int2:
    case Dest::Kind::Int4: ReadInteger(st, field, d); break;
    case Dest::Kind::Real8: ReadReal(st, field, d); break;
    case Dest::Kind::Text: ReadText(st, field, d); break;
  }
  ++st.next;
}

void DoControls(ReadState& st, const Edit& e) {
  // The position move comes first, then the scale, then the blank mode, each only when the edit
  // carries it.
  st.pos = ApplyMove(e.move, st.pos);
  if (e.setsScale) st.scale = e.scale;
  if (e.blank != BlankMode::Unchanged) st.blankZero = e.blank == BlankMode::Zero;
}

[[noreturn]] void FormatFault(const ReadState& st, const Edit& e) {
  char quote[QUOTE_MAX + 8];
  QuoteText(quote, sizeof quote, st.format, static_cast<size_t>(st.formatLen));
  char text[DESCRIPTION_CAP];
  // A fault found past the format's last character is reported as at its end.
  if (e.at > st.formatLen) {
    std::snprintf(text, sizeof text, "format error at the end of '%s': %s (reading line %ld)", quote, e.fault,
                  st.unit.lineNo);
  } else {
    std::snprintf(text, sizeof text, "format error at character %lld of '%s': %s (reading line %ld)",
                  static_cast<long long>(e.at), quote, e.fault, st.unit.lineNo);
  }
  Fail(st, ERR_FORMAT, text);
}

[[noreturn]] void NoFieldLeft(const ReadState& st) {
  char text[DESCRIPTION_CAP];
  std::snprintf(text, sizeof text,
                "descriptor mismatch in line %ld: the format has no field descriptor for value %d of the read",
                st.unit.lineNo, st.next + 1);
  Fail(st, ERR_DESCRIPTOR_MISMATCH, text);
}

// Handles one edit; false when the read is complete.
bool Step(ReadState& st, FormatWalk& walk, const Edit& e) {
  // Once every destination is filled, field edits and the end of the format stop the read, and so
  // do controls after a colon; other controls and a line break still act, so "(I2/)" with one
  // value consumes two lines.
  const bool done = st.next >= st.count;
  switch (e.kind) {
    case EditKind::Field:
      if (done) return false;
      ReadField(st, e);
      return true;
    case EditKind::Controls:
      if (done && e.colon) return false;
      DoControls(st, e);
      return true;
    case EditKind::NextLine:
      TakeLine(st);
      return true;
    case EditKind::End:
      if (done) return false;
      // Reverting a format with no field in its repeated part would never fill another value, so
      // it is refused.
      if (!walk.revertHasField) NoFieldLeft(st);
      // Reversion starts a new line, then walks the format again from its revert point.
      TakeLine(st);
      FormatRevert(walk);
      return true;
    case EditKind::Error:
      FormatFault(st, e);
  }
  return false;
}

}  // namespace

void FieldRead(TextUnit& unit, const char* format, int formatLen, const Dest* dests, int n) {
  // A null format or a negative length reads as an empty format.
  const int64_t len = format == nullptr || formatLen < 0 ? 0 : formatLen;
  ReadState st{unit, format, len, dests, n < 0 ? 0 : n};
  FormatWalk walk;
  FormatBegin(walk, format, len);
  // The first line is taken before any edit, so every read consumes at least one line, even with
  // no destinations.
  TakeLine(st);
  while (Step(st, walk, FormatNext(walk))) {
  }
}

void FieldRead(TextUnit& unit, const char* format, std::initializer_list<Dest> dests) {
  // The length is that of the NUL-terminated format text.
  FieldRead(unit, format, format == nullptr ? 0 : static_cast<int>(std::strlen(format)), dests.begin(),
            static_cast<int>(dests.size()));
}

}  // namespace lodscan
