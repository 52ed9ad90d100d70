// Building records character by character.
#include "report/record.h"

#include <cstring>

namespace lodscan {

void Append(Record& r, const char* s, int n) {
  if (n <= 0) return;
  // Characters past the capacity are dropped without notice, so len never exceeds RECORD_CAP.
  int room = RECORD_CAP - r.len;
  if (n > room) n = room;
  std::memcpy(r.text + r.len, s, static_cast<size_t>(n));
  r.len += n;
}

// A zero or negative n writes nothing.
void AppendRepeat(Record& r, char c, int n) {
  int room = RECORD_CAP - r.len;
  if (n > room) n = room;
  for (int k = 0; k < n; ++k) r.text[r.len++] = c;
}

}  // namespace lodscan
