// The run-time error reports (read, write and floating-point errors) that end a run.
#include "report/runtime_error.h"

#include <utility>

namespace lodscan {

void RuntimeError(int number, const char* where, const char* description) {
  std::string report = "\nrun-time error " + std::to_string(number) + ": " + where + "\n- " + description + "\n";
  throw RunEnd{EXIT_ENDED_EARLY, std::move(report)};
}

void MathError(const char* description) { RuntimeError(ERR_MATH, "MATH", description); }

}  // namespace lodscan
