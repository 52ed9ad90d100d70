// The run-time error reports of reads: "READ(<name>)" and safe quotes of the text read.
#pragma once

#include <cstddef>

namespace lodscan {

// Longest piece of read text shown in a report.
inline constexpr size_t QUOTE_MAX = 40;
// Room for a description built around a few quotes.
inline constexpr size_t DESCRIPTION_CAP = 512;

// Ends the run with the report "run-time error <number>: READ(<name>)" and `description`.
// Non-printable characters of the name are shown as '?'.
[[noreturn]] void ReadError(int number, const char* name, const char* description);

// Writes `text` (n bytes) to `out` (cap bytes, cap > QUOTE_MAX + 3): at most QUOTE_MAX
// characters, non-printable ones as '?', "..." when cut; always NUL-terminated.
void QuoteText(char* out, size_t cap, const char* text, size_t n);

}  // namespace lodscan
