// Lines of a text file: LF ends a line, CR ends its data, NUL bytes are data.
#include "input/text_unit.h"

#include <cstring>

namespace lodscan {

// Example: "  ab " with n = 5 skips two leading blanks and drops the trailing one, keeping "ab"
// and returning 2; a longer name is cut to TEXT_LEN, not refused.
size_t CopyTrimmedName(const char* name, size_t n, char* out) {
  size_t b = 0;
  while (b < n && name[b] == ' ') ++b;
  while (n > b && name[n - 1] == ' ') --n;
  size_t len = n - b;
  if (len > static_cast<size_t>(TEXT_LEN)) len = TEXT_LEN;
  if (len > 0) std::memcpy(out, name + b, len);
  out[len] = '\0';
  return len;
}

void UnitAttach(TextUnit& unit, std::FILE* file, const char* name) {
  unit.file = file;
  // A null name is reported as an empty one.
  if (name == nullptr) name = "";
  CopyTrimmedName(name, std::strlen(name), unit.name);
  unit.lineNo = 0;
  unit.line.clear();
  unit.ended = false;
}

void UnitClose(TextUnit& unit) {
  if (unit.file != nullptr) std::fclose(unit.file);
  unit.file = nullptr;
  unit.line.clear();
}

bool ReadLineData(std::FILE* file, std::string& line) {
  line.clear();
  if (file == nullptr) return false;
  int c = std::getc(file);
  // Only an immediate EOF means no line; a last line without LF still counts.
  if (c == EOF) return false;
  bool inData = true;
  while (c != EOF && c != '\n') {
    // Bytes from the first CR up to the LF are read and dropped, so "ab\rcd\n" gives "ab".
    if (c == '\r') inData = false;
    if (inData) line.push_back(static_cast<char>(c));
    c = std::getc(file);
  }
  return true;
}

bool UnitNextLine(TextUnit& unit) {
  // Once ended is set the file is not read again, and lineNo keeps the last line's number.
  if (unit.ended || !ReadLineData(unit.file, unit.line)) {
    unit.ended = true;
    unit.line.clear();
    return false;
  }
  ++unit.lineNo;
  return true;
}

}  // namespace lodscan
