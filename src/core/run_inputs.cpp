// Group boundaries and tie normalisation of the run inputs.
#include "core/run_inputs.h"

namespace lodscan {

void BuildGroupEnds(RunInputs& in) {
  in.GRPEND[0] = 0;
  in.GRPEND[1] = 1;
  int32_t c = 1;
  for (int32_t k = 1; k <= in.NMARK - 1; ++k) {
    if (in.LG[k + 1] == in.LG[k]) {
      in.GRPEND[c] = static_cast<int16_t>(in.GRPEND[c] + 1);
    } else {
      in.GRPEND[c + 1] = static_cast<int16_t>(in.GRPEND[c] + 1);
      ++c;
    }
  }
  in.groupsFound = c;
}

void NormaliseTies(RunInputs& in) {
  const int32_t n = ParametersInTable(in.NPAR);
  in.NFREE_FILE = 0;
  in.NFREE_TIED = 0;
  for (int32_t h = 1; h <= n; ++h) {
    if (in.LINK[h] == -h) in.LINK[h] = h;
    const bool tied = in.LINK[h] != h && in.LINK[h] != 0 && in.LINK[h] <= n && in.LINK[h] >= -n;
    in.FREEFIT[h] = tied ? 0 : in.FREE[h];
    in.NFREE_FILE += in.FREE[h];
    in.NFREE_TIED += in.FREEFIT[h];
  }
}

int32_t ParametersInTable(int32_t npar) {
  if (npar <= 0) return 0;
  return npar < IMAX_PARAMETERS ? npar : IMAX_PARAMETERS;
}

int32_t IndividualsInTable(const RunInputs& in) {
  if (in.NIND <= 0) return 0;
  return in.NIND < MAX_IND ? in.NIND : MAX_IND;
}

}  // namespace lodscan
