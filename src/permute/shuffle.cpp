// Phenotype shuffle: every individual receives one saved row, drawn without replacement.
#include "permute/shuffle.h"

#include <cmath>

namespace lodscan {

namespace {

// Row index 1..m from a draw U in (0, 1]: m × U rounded up (the product is exact).
int32_t DrawnRow(int32_t m, float u) {
  const double e = std::ceil(static_cast<double>(m) * static_cast<double>(u));
  if (!(e >= 1.0)) return 1;
  return e > m ? m : static_cast<int32_t>(e);
}

}  // namespace

void ShufflePhenotypes(RandomStream& stream, int32_t n, ShuffleRows& rows) {
  if (n <= 0) return;
  if (rows.ROW.size() < static_cast<std::size_t>(n) + 1) {
    rows.ROW.resize(static_cast<std::size_t>(n) + 1);
    rows.LEFT.resize(static_cast<std::size_t>(n) + 1);
  }
  // Every row in the pool: each node counts the rows of its range.
  int32_t* left = rows.LEFT.data();
  for (int32_t j = 1; j <= n; ++j) left[j] = j & -j;
  int32_t top = 1;
  while (top * 2 <= n) top *= 2;
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t m = n - i + 1;
    int32_t e = DrawnRow(m, stream.UniformRandom());
    // The e-th row left in saved order: descend from the largest power of two, skipping
    // every range that holds fewer rows than are still to be counted.
    int32_t at = 0;
    for (int32_t step = top; step > 0; step /= 2) {
      if (at + step <= n && left[at + step] < e) {
        at += step;
        e -= left[at];
      }
    }
    const int32_t row = at + 1;
    rows.ROW[i] = row;
    for (int32_t j = row; j <= n; j += j & -j) --left[j];
  }
}

}  // namespace lodscan
