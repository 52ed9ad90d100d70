// Class weights of an individual from its three gene probabilities.
#include "model/class_weights.h"

namespace lodscan {

namespace {

constexpr double NOT_LINKED_WEIGHT = 0.125;
constexpr long double U53 = 0x1p-53L;
constexpr long double V64 = 0x1p-64L;

// The classes of weight other than 0, and whether the weights are not negative and sum to at
// most 1 + 2u (the sum of eight terms with 64-bit mantissas lies within 8v of the real sum).
void ListNonzero(ClassWeightRow& row) {
  row.nonzero = 0;
  long double sum = 0.0L;
  bool negative = false;
  for (int k = 1; k <= NCLASS; ++k) {
    if (row.w[k] != 0.0) row.cls[row.nonzero++] = static_cast<int8_t>(k);
    if (!(row.w[k] >= 0.0)) negative = true;
    sum += row.w[k];
  }
  row.bounded = !negative && sum * (1.0L + 8.0L * V64) <= 1.0L + 2.0L * U53;
}

}  // namespace

ClassWeightRow LinkedWeightRow(double p1d, double p2d, double p3d) {
  const long double p1 = p1d, p2 = p2d, p3 = p3d;
  const long double q1 = 1.0L - p1, q2 = 1.0L - p2, q3 = 1.0L - p3;
  ClassWeightRow row{};
  double* w = row.w;
  w[1] = static_cast<double>(q1 * q2 * q3);
  w[2] = static_cast<double>(p1 * q2 * q3);
  w[3] = static_cast<double>(q1 * p2 * q3);
  w[4] = static_cast<double>(q1 * q2 * p3);
  w[5] = static_cast<double>(p1 * p2 * q3);
  w[6] = static_cast<double>(q1 * p2 * p3);
  w[7] = static_cast<double>(p1 * q2 * p3);
  w[8] = static_cast<double>(p1 * p2 * p3);
  ListNonzero(row);
  return row;
}

ClassWeightRow NotLinkedWeightRow() {
  ClassWeightRow row{};
  for (int k = 1; k <= NCLASS; ++k) row.w[k] = NOT_LINKED_WEIGHT;
  ListNonzero(row);
  return row;
}

}  // namespace lodscan
