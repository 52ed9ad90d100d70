// Phenotype shuffle: every individual receives one saved row, drawn without replacement.
#include "permute/shuffle.h"

#include <algorithm>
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

void ShufflePhenotypes(RandomStream& stream, int32_t n, ShuffleRows& rows) { ShufflePhenotypes(stream, n, &rows, 1); }

void ShufflePhenotypes(RandomStream& stream, int32_t n, ShuffleRows* rows, int32_t count) {
  if (n <= 0 || count <= 0) return;
  count = std::min(count, SHUFFLES_AT_ONCE);
  // Leaves top..2 top - 1 are the saved rows 1..top (those beyond n never in the pool);
  // node v < top counts the rows of the pool in its left subtree.
  int32_t top = 1;
  int32_t depth = 0;
  while (top < n) top *= 2, ++depth;
  RandomStream streams[SHUFFLES_AT_ONCE];
  int32_t* left[SHUFFLES_AT_ONCE];
  for (int32_t k = 0; k < count; ++k) {
    ShuffleRows& r = rows[k];
    if (r.ROW.size() < static_cast<std::size_t>(n) + 1) r.ROW.resize(static_cast<std::size_t>(n) + 1);
    r.LEFT.resize(static_cast<std::size_t>(top) + 1);
    left[k] = r.LEFT.data();
    streams[k] = stream;
    stream.Skip(n);
  }
  // Level by level from the leaves' parents up: a node's left subtree spans `half` leaves
  // starting at its first leaf.
  for (int32_t width = 2, first = top / 2; first >= 1; width *= 2, first /= 2) {
    const int32_t half = width / 2;
    for (int32_t v = first; v < 2 * first; ++v) {
      const int32_t start = (v - first) * width;
      left[0][v] = std::clamp(n - start, 0, half);
    }
  }
  for (int32_t k = 1; k < count; ++k) std::copy(left[0] + 1, left[0] + top, left[k] + 1);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t m = n - i + 1;
    int32_t e[SHUFFLES_AT_ONCE];
    uint32_t v[SHUFFLES_AT_ONCE];
    for (int32_t k = 0; k < count; ++k) {
      e[k] = DrawnRow(m, streams[k].UniformRandom());
      v[k] = 1;
    }
    // Down from the root to the e-th row left: to the right past the rows on the left,
    // else to the left, taking the row out of the left count on the way.
    for (int32_t level = 0; level < depth; ++level) {
      for (int32_t k = 0; k < count; ++k) {
        const int32_t here = left[k][v[k]];
        const int32_t right = e[k] > here ? 1 : 0;
        left[k][v[k]] = here - (1 - right);
        e[k] -= right * here;
        v[k] = 2 * v[k] + static_cast<uint32_t>(right);
      }
    }
    for (int32_t k = 0; k < count; ++k) rows[k].ROW[i] = static_cast<int32_t>(v[k]) - top + 1;
  }
}

}  // namespace lodscan
