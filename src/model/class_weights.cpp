// Class weights of the linked model, formed once per individual and set of gene probabilities.
#include "model/class_weights.h"

#include <cstring>


namespace lodscan {

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void FormRow(double p1d, double p2d, double p3d, ClassWeightRow& row) {
  const long double p1 = p1d, p2 = p2d, p3 = p3d;
  const long double q1 = 1.0L - p1, q2 = 1.0L - p2, q3 = 1.0L - p3;
  double* w = row.w;
  w[0] = 0.0;
  w[1] = static_cast<double>(q1 * q2 * q3);
  w[2] = static_cast<double>(p1 * q2 * q3);
  w[3] = static_cast<double>(q1 * p2 * q3);
  w[4] = static_cast<double>(q1 * q2 * p3);
  w[5] = static_cast<double>(p1 * p2 * q3);
  w[6] = static_cast<double>(q1 * p2 * p3);
  w[7] = static_cast<double>(p1 * q2 * p3);
  w[8] = static_cast<double>(p1 * p2 * p3);
  row.nonzero = 0;
  for (int k = 1; k <= NCLASS; ++k) {
    if (w[k] != 0.0) row.cls[row.nonzero++] = static_cast<int8_t>(k);
  }
}

}  // namespace

const ClassWeightRow& ClassWeightsOf(FitState& fit, int32_t ind) {
  CachedWeightRow& c = fit.work.rows[ind];
  const double p1 = fit.PQ[1][ind], p2 = fit.PQ[2][ind], p3 = fit.PQ[3][ind];
  if (!c.formed || !SameBits(c.p[1], p1) || !SameBits(c.p[2], p2) || !SameBits(c.p[3], p3)) {
    FormRow(p1, p2, p3, c.row);
    c.p[1] = p1, c.p[2] = p2, c.p[3] = p3;
    c.formed = true;
  }
  return c.row;
}

}  // namespace lodscan
