// Free-form reads of one value from a line-oriented stream (the console answers).
#include "input/free_form_reader.h"

#include <cstdio>
#include <cstring>

#include "input/numeric_field.h"
#include "input/read_error.h"
#include "input/text_unit.h"
#include "report/run_end.h"

namespace lodscan {

namespace {

// A value ends at a blank, tab, comma or slash, so "1.5,2" yields "1.5".
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool EndsValue(char c) { return IsBlank(c) || c == ',' || c == '/'; }

// Quotes the token, cut to fit the quote buffer, into the report; marked noreturn, so callers go
// on only when the check passed.
[[noreturn]] void Fail(const FreeInput& input, int number, const char* fault, const char* token, size_t n,
                       const char* what) {
  char quote[QUOTE_MAX + 8];
  QuoteText(quote, sizeof quote, token, n);
  char text[DESCRIPTION_CAP];
  std::snprintf(text, sizeof text, "%s in line %ld: '%s' %s", fault, input.lineNo, quote, what);
  ReadError(number, input.name, text);
}

// The first line that holds more than blanks; the index of its first other character.
size_t FirstNonBlankLine(FreeInput& input, std::string& line) {
  for (;;) {
    // The end of the input fails the read, naming the last line counted; lines holding only blanks
    // before a value are skipped but counted.
    if (!ReadLineData(input.in, line)) {
      char text[DESCRIPTION_CAP];
      std::snprintf(text, sizeof text, "end of file: the input ends after line %ld before a value", input.lineNo);
      ReadError(ERR_END_OF_FILE, input.name, text);
    }
    ++input.lineNo;
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i < line.size()) return i;
  }
}

// The value text of the read, or none (a null value or "/": the destination keeps
// its value). A repeat count r* in front is checked and dropped.
bool ValueText(FreeInput& input, std::string& line, const char*& text, size_t& n) {
  const size_t i = FirstNonBlankLine(input, line);
  // A leading "," or "/" is a null value: the caller returns and its destination keeps its value.
  // Only the first value of a line is used, and the rest of that line is dropped.
  if (line[i] == ',' || line[i] == '/') return false;
  size_t j = i;
  while (j < line.size() && !EndsValue(line[j])) ++j;
  text = line.data() + i;
  n = j - i;
  const void* star = std::memchr(text, '*', n);
  if (star == nullptr) return true;
  const size_t r = static_cast<size_t>(static_cast<const char*>(star) - text);
  // "3*1.5" has r = 1 and leaves "1.5"; "*1.5" and "0*1.5" fail.
  bool digits = r > 0, zero = true;
  for (size_t k = 0; k < r; ++k) {
    digits = digits && text[k] >= '0' && text[k] <= '9';
    zero = zero && text[k] == '0';
  }
  if (!digits || zero) Fail(input, ERR_INVALID_REPEAT, "invalid repeat count", text, n, "needs a repeat count above 0");
  text += r + 1;
  n -= r + 1;
  // "3*" leaves nothing after the star, which is a null value like ",".
  return n > 0;
}

void CheckValue(const FreeInput& input, FieldStatus status, const char* text, size_t n, const char* invalid,
                const char* overflow) {
  if (status == FieldStatus::Invalid) Fail(input, ERR_INVALID_NUMBER, "invalid number", text, n, invalid);
  if (status == FieldStatus::Overflow) Fail(input, ERR_OVERFLOW, "overflow", text, n, overflow);
}

}  // namespace

void FreeFormRead(FreeInput& input, double& value) {
  std::string line;
  const char* text = nullptr;
  size_t n = 0;
  if (!ValueText(input, line, text, n)) return;
  double v = 0.0;
  const FieldStatus status = ParseRealField(text, n, false, 0, 0, v);
  CheckValue(input, status, text, n, "is not a real number", "does not fit the range of reals");
  // Assigned only after CheckValue, so a failed read never changes the destination.
  value = v;
}

void FreeFormRead(FreeInput& input, int32_t& value) {
  std::string line;
  const char* text = nullptr;
  size_t n = 0;
  if (!ValueText(input, line, text, n)) return;
  int64_t v = 0;
  const FieldStatus status = ParseIntegerField(text, n, false, INT4_LIMIT, v);
  CheckValue(input, status, text, n, "is not an integer", "does not fit a 32-bit integer");
  value = static_cast<int32_t>(v);
}

// Unlike the value reads, the end of the input returns false here instead of ending the run; the
// line is still counted so later messages give the right line number.
bool ReadWholeLine(FreeInput& input, std::string& line) {
  if (!ReadLineData(input.in, line)) return false;
  ++input.lineNo;
  return true;
}

}  // namespace lodscan
