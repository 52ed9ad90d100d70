// The run-time error reports on standard error (read, write and floating-point errors).
#include <cstdio>

#include "report/console.h"
#include "report/runtime_error.h"

namespace lodscan {

void RuntimeError(int number, const char* where, const char* description) {
  ConsoleFlush();
  std::fprintf(stderr, "\nrun-time error %d: %s\n- %s\n", number, where, description);
  std::fflush(stderr);
  throw RunEnd{EXIT_ENDED_EARLY};
}

void MathError(const char* description) { RuntimeError(ERR_MATH, "MATH", description); }

}  // namespace lodscan
