// The items a line lists: texts, 4-byte integers, 8-byte reals and 4-byte reals.
#pragma once

#include <cstdint>
#include <cstring>

namespace lodscan {

struct Item {
  enum class Kind { Text, Int4, Real8, Real4 } kind;
  const char* text;  // Text: not NUL-terminated, `len` characters
  int len;
  int32_t i;
  double r8;
  float r4;
};

inline Item Text(const char* s, int len) { return Item{Item::Kind::Text, s, len, 0, 0.0, 0.0f}; }
inline Item Text(const char* s) { return Text(s, static_cast<int>(std::strlen(s))); }
inline Item Int(int32_t v) { return Item{Item::Kind::Int4, nullptr, 0, v, 0.0, 0.0f}; }
inline Item Real(double v) { return Item{Item::Kind::Real8, nullptr, 0, 0, v, 0.0f}; }
inline Item Real4(float v) { return Item{Item::Kind::Real4, nullptr, 0, 0, 0.0, v}; }

}  // namespace lodscan
