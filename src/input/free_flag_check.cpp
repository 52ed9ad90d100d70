// The free flag of a parameter line: 0 holds the parameter, any positive value frees it.
#include "input/free_flag_check.h"

#include <cstdio>

#include "report/run_end.h"
#include "core/limits.h"

namespace lodscan {

void CheckFreeFlag(Output& out, const char* name, int32_t flag, long line, const char* file) {
  if (flag >= 0) return;
  char message[TEXT_LEN + 96];
  std::snprintf(message, sizeof message, " PARAMETER %.12s: NEGATIVE FREE FLAG %d IN LINE %ld OF FILE %s", name,
                static_cast<int>(flag), line, file);
  ERRSTOP(out, message);
}

}  // namespace lodscan
