// Run-time error reports of reads, with bounded and printable quotes of what was read.
#include "input/read_error.h"

#include <cstdio>
#include <cstring>

#include "report/run_end.h"
#include "core/limits.h"

namespace lodscan {

namespace {

// Control bytes and bytes of 0x7f or above become '?', so a report carries no raw input bytes.
char Printable(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 0x20 && u < 0x7f) ? c : '?';
}

}  // namespace

void QuoteText(char* out, size_t cap, const char* text, size_t n) {
  if (cap == 0) return;
  size_t shown = n < QUOTE_MAX ? n : QUOTE_MAX;
  // Room is kept for "..." and the NUL. Example: with cap 10 and n 40, six characters are shown,
  // then "...", and the NUL sits at index 9.
  if (shown + 4 > cap) shown = cap > 4 ? cap - 4 : 0;
  for (size_t k = 0; k < shown; ++k) out[k] = Printable(text[k]);
  size_t len = shown;
  if (shown < n && cap >= shown + 4) {
    std::memcpy(out + len, "...", 3);
    len += 3;
  }
  out[len] = '\0';
}

void ReadError(int number, const char* name, const char* description) {
  char where[TEXT_LEN + 8];
  size_t len = 0;
  const char* head = "READ(";
  std::memcpy(where, head, 5);
  len = 5;
  // The name is cut at TEXT_LEN characters, so "READ(", the name, ")" and the NUL fit the TEXT_LEN
  // + 8 bytes of `where`.
  for (size_t k = 0; name != nullptr && name[k] != '\0' && k < static_cast<size_t>(TEXT_LEN); ++k) {
    where[len++] = Printable(name[k]);
  }
  where[len++] = ')';
  where[len] = '\0';
  RuntimeError(number, where, description);
}

}  // namespace lodscan
