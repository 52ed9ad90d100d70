// How many threads fit side by side: the environment variable LODSCAN_THREADS.
#pragma once

#include <string>

namespace lodscan {

inline constexpr int MAX_THREADS = 1024;

// The thread count from the value of LODSCAN_THREADS (null when it is not set) and the
// number of hardware threads: a whole number from 1 to 1024 is taken as it is; unset, every
// hardware thread (at least 1). Any other value gives the default and a one-line warning
// in `warning` (empty otherwise).
int ThreadCount(const char* value, unsigned hardwareThreads, std::string& warning);

}  // namespace lodscan
