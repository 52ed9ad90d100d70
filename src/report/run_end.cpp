// The two stops of the program's own input checks: the error stop and the bare stop.
#include "report/run_end.h"

#include <cstdio>

#include "report/console.h"
#include "report/free_form.h"

namespace lodscan {

void BareStop() {
  ConsoleWriteDirect("Stop - Program terminated.\r\n");
  throw RunEnd{EXIT_ENDED_EARLY};
}

void ERRSTOP(const char* message) {
  WriteFreeForm(Channel::Console, {Text(message)});
  BareStop();
}

}  // namespace lodscan
