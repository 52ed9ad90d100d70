// Phenotype shuffle: every individual receives one saved row, drawn without replacement.
#include "permute/shuffle.h"

#include <cmath>
#include <cstring>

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
    rows.POOL.resize(static_cast<std::size_t>(n) + 1);
  }
  // The rows not yet drawn, in their saved order, in places 1..m.
  int32_t* pool = rows.POOL.data();
  for (int32_t i = 1; i <= n; ++i) pool[i] = i;
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t m = n - i + 1;
    const int32_t e = DrawnRow(m, stream.UniformRandom());
    rows.ROW[i] = pool[e];
    // The rows after e move up one place and keep their order.
    if (e < m) std::memmove(&pool[e], &pool[e + 1], sizeof pool[0] * static_cast<std::size_t>(m - e));
  }
}

}  // namespace lodscan
