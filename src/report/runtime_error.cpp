// The run-time error reports (read, write and floating-point errors) that end a run.
#include "report/runtime_error.h"

#include <cstdio>
#include <string>
#include <utility>

namespace lodscan {

void RuntimeError(int number, const char* where, const char* description) {
  std::string report = "\nrun-time error " + std::to_string(number) + ": " + where + "\n- " + description + "\n";
  throw RunEnd{EXIT_ENDED_EARLY, std::move(report)};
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
