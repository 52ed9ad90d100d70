// How many threads fit side by side: the environment variable LODSCAN_THREADS.
#include "run/thread_count.h"

#include <charconv>
#include <cstring>

namespace lodscan {

namespace {

// A whole number from 1 to MAX_THREADS, digits only; 0 when the text is anything else.
int WholeCount(const char* text) {
  const char* end = text + std::strlen(text);
  int value = 0;
  const auto [stop, error] = std::from_chars(text, end, value);
  if (error != std::errc() || stop != end || text == end || *text == '-' || *text == '+') return 0;
  return value >= 1 && value <= MAX_THREADS ? value : 0;
}

}  // namespace

int ThreadCount(const char* value, unsigned hardwareThreads, std::string& warning) {
  warning.clear();
  int fallback = hardwareThreads == 0 ? 1 : static_cast<int>(hardwareThreads);
  if (fallback > MAX_THREADS) fallback = MAX_THREADS;
  if (value == nullptr) return fallback;
  const int count = WholeCount(value);
  if (count > 0) return count;
  warning = "lodscan: LODSCAN_THREADS=\"" + std::string(value).substr(0, 40) +
            "\" is not a whole number from 1 to 1024; using " + std::to_string(fallback) + " threads";
  return fallback;
}

}  // namespace lodscan
