// Test helper: rows of the parameter table.
#pragma once

#include "run/run_state.h"

namespace lodscan::test {

// Row h: tie entry, free flag, value and bounds; NPAR grows to cover it.
inline void SetParameter(int h, int link, int free, double x, double gl, double gr) {
  RS.LINK[h] = link;
  RS.FREE[h] = free;
  RS.X[h] = x;
  RS.GL[h] = gl;
  RS.GR[h] = gr;
  if (h > RS.NPAR) RS.NPAR = h;
}

// Nine independent held parameters at 0 with wide bounds, variance X(9) = 1.
inline void SetPlainModel() {
  for (int h = 1; h <= 9; ++h) SetParameter(h, h, 0, 0.0, -10.0, 10.0);
  SetParameter(9, 9, 0, 1.0, 0.0, 10.0);
}

}  // namespace lodscan::test
