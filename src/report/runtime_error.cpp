// The run-time error reports on standard error (read, write and floating-point errors).
#include <cstdio>

#include "report/console.h"
#include "report/runtime_error.h"

namespace lodscan {

void RuntimeError(int number, const char* where, const char* description) {
  ConsoleFlush();
  std::fprintf(stderr, "\nrun-time error %d: %s\n- %s\n", number, where, description);
  std::fflush(stderr);
  throw RunEnd{1};
}

void MathError(const char* description) { RuntimeError(ERR_MATH, "MATH", description); }

void OutOfMemory(int nind, int ntrait, int nmark) {
  // The genotype table is the largest: two bytes per individual and marker.
  const double mb = 2.0 * (nind + 1.0) * (nmark + 1.0) / 1e6;
  char description[256];
  std::snprintf(description, sizeof description,
                "not enough memory for a run of %d individuals, %d traits and %d markers (the genotype table "
                "alone takes %.0f MB)",
                nind, ntrait, nmark, mb);
  RuntimeError(ERR_MEMORY, "MEMORY", description);
}

}  // namespace lodscan
