// Field reads: values taken from the columns of text lines as a format text describes.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "input/text_unit.h"

namespace lodscan {

// A destination of a read: a variable of one of the four types a read can fill.
struct Dest {
  enum class Kind { Int2, Int4, Real8, Text } kind;
  void* p;
  int len;                     // Text: length of the destination (blank-padded, not NUL-terminated)
  bool missingAllowed = false;  // Real8: a field holding NA alone reads as a quiet NaN
};
inline Dest DestOf(int16_t& v) { return Dest{Dest::Kind::Int2, &v, 2}; }
inline Dest DestOf(int32_t& v) { return Dest{Dest::Kind::Int4, &v, 4}; }
inline Dest DestOf(double& v) { return Dest{Dest::Kind::Real8, &v, 8}; }
inline Dest DestText(char* p, int len) { return Dest{Dest::Kind::Text, p, len}; }
// A trait value: a real, or NA (blanks around it allowed) for a value that is missing.
inline Dest DestOfTrait(double& v) { return Dest{Dest::Kind::Real8, &v, 8, true}; }

// One read: starts at the beginning of the unit's next line, fills the destinations in
// order by the format text (formatLen characters; the text is interpreted afresh), and
// leaves the unit at the line after the last line it used. Any failure (end of file,
// bad number, overflow, descriptor mismatch, format error) ends the run with the
// run-time error report naming the unit's file and line.
void FieldRead(TextUnit& unit, const char* format, int formatLen, const Dest* dests, int n);
void FieldRead(TextUnit& unit, const char* format, std::initializer_list<Dest> dests);

}  // namespace lodscan
