// The run's one instance of the run state and the group boundary builder.
#include "run/run_state.h"

#include <cstring>

namespace lodscan {

RunState RS;

void ResetRunState() { std::memset(&RS, 0, sizeof RS); }

void BuildGroupEnds() {
  RS.GRPEND[0] = 0;
  RS.GRPEND[1] = 1;
  int32_t c = 1;
  for (int32_t k = 1; k <= RS.NMARK - 1; ++k) {
    if (RS.LG[k + 1] == RS.LG[k]) {
      RS.GRPEND[c] = static_cast<int16_t>(RS.GRPEND[c] + 1);
    } else {
      RS.GRPEND[c + 1] = static_cast<int16_t>(RS.GRPEND[c] + 1);
      ++c;
    }
  }
  RS.groupsFound = c;
}

}  // namespace lodscan
