// Phenotype shuffle: every individual receives one saved row, drawn without replacement.
#include <cmath>
#include <cstring>

#include "permute/shuffle.h"
#include "run/run_state.h"

namespace lodscan {

namespace {

// The rows not yet drawn, in their saved order, in rows 1..m.
double YPOOL[MAX_IND + 1][MAX_TRAIT + 1];

constexpr std::size_t ROW_BYTES = sizeof YPOOL[0];

// Row index 1..m from a draw U in (0, 1]: m × U rounded up (the product is exact).
int32_t DrawnRow(int32_t m, float u) {
  const double e = std::ceil(static_cast<double>(m) * static_cast<double>(u));
  if (!(e >= 1.0)) return 1;
  return e > m ? m : static_cast<int32_t>(e);
}

}  // namespace

void ShufflePhenotypes() {
  const int32_t n = RS.NIND < MAX_IND ? RS.NIND : MAX_IND;
  if (n <= 0) return;
  std::memcpy(YPOOL[1], RS.YSAVE[1], ROW_BYTES * static_cast<std::size_t>(n));
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t m = n - i + 1;
    const int32_t e = DrawnRow(m, UniformRandom());
    std::memcpy(RS.Y[i], YPOOL[e], ROW_BYTES);
    // The rows after e move up one place and keep their order.
    if (e < m) {
      std::memmove(YPOOL[e], YPOOL[e + 1], ROW_BYTES * static_cast<std::size_t>(m - e));
    }
  }
}

}  // namespace lodscan
