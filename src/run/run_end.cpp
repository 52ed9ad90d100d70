// The stops of the input checks and the run-time error reports.
#include "run/run_end.h"

#include <cstdio>

#include "report/console.h"
#include "report/free_form.h"

namespace lodscan {

void BareStop() {
  ConsoleWriteDirect("Stop - Program terminated.\r\n");
  throw RunEnd{0};
}

void ERRSTOP(const char* message) {
  WriteFreeForm(Channel::Console, {Text(message)});
  BareStop();
}

void RuntimeError(int number, const char* where, const char* description) {
  ConsoleFlush();
  std::fprintf(stderr, "\nrun-time error %d: %s\n- %s\n", number, where, description);
  std::fflush(stderr);
  throw RunEnd{1};
}

void MathError(const char* description) { RuntimeError(ERR_MATH, "MATH", description); }

}  // namespace lodscan
