// The floating-point environment the likelihood's bounds assume, checked once at the start of a run.
#include "model/floating_point_check.h"

#include <cfenv>

namespace lodscan {

const char* FloatingPointProblem() {
  if (std::fegetround() != FE_TONEAREST) {
    return "the floating-point rounding mode is not round-to-nearest, which every value of the run assumes";
  }
  // The precision control of the extended arithmetic: 1 + 2^-63 must differ from 1.
  volatile long double one = 1.0L;
  volatile long double sum = one + 0x1p-63L;
  if (sum == one) return "long double arithmetic does not keep a 64-bit mantissa, which every value of the run assumes";
  return nullptr;
}

}  // namespace lodscan
