// One output line being built: a row of characters of fixed capacity.
#pragma once

namespace lodscan {

inline constexpr int RECORD_CAP = 512;

struct Record {
  char text[RECORD_CAP];
  int len;
};

// Appends n characters (clipped to the capacity) to the record.
void Append(Record& r, const char* s, int n);
// Appends n copies of character c.
void AppendRepeat(Record& r, char c, int n);

}  // namespace lodscan
