// The two stops of the program's own input checks: the error stop and the bare stop.
#include "report/run_end.h"

#include "report/free_form.h"

namespace lodscan {

void BareStop(Output& out, int status) {
  out.WriteDirect("Stop - Program terminated.\r\n");
  throw RunEnd{status, {}};
}

void ERRSTOP(Output& out, const char* message) {
  WriteFreeForm(out, Channel::Console, {Text(message)});
  BareStop(out);
}

}  // namespace lodscan
