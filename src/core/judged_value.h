// A log10 likelihood that may be known only to within a bound.
#pragma once

namespace lodscan {

// The exact value lies in [value - bound, value + bound]; a bound of 0 means the value is
// the exact one.
struct JudgedValue {
  double value;
  double bound;
};

}  // namespace lodscan
