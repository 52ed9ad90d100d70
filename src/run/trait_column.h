// The analysed trait's values of the data being fitted: the real data or one permutation of it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "core/run_inputs.h"
#include "permute/shuffle.h"

namespace lodscan {

// TRAIT(i) for individuals i = 1..n, indexed from 1.
struct TraitColumn {
  explicit TraitColumn(int32_t n) : TRAIT(static_cast<std::size_t>(n < 0 ? 0 : n) + 1, 0.0) {}
  std::vector<double> TRAIT;
};

// Column ITRAIT of Y as the transformation left it.
std::shared_ptr<const TraitColumn> RealTrait(const RunInputs& in);

// The permutations' columns, drawn in order from the run's one random stream: permutation
// p gives individual i the saved row ROW(i) of its shuffle, so its trait value is
// Y(ROW(i), ITRAIT). Columns are kept from their draw until they are released, so that
// work ahead of the console can use them.
class PermutationColumns {
 public:
  explicit PermutationColumns(const RunInputs& in) : in_(in) {}

  // The column of permutation p (1, 2, ...): drawn now when it is the next one. Columns
  // are asked for in increasing order, each after its predecessor has been drawn.
  std::shared_ptr<const TraitColumn> Column(int64_t p);

  // Forgets the columns of permutations up to p.
  void Release(int64_t p);

 private:
  const RunInputs& in_;
  RandomStream stream_;
  ShuffleRows rows_;
  int64_t first_ = 1;  // permutation number of columns_.front()
  std::deque<std::shared_ptr<const TraitColumn>> columns_;
};

}  // namespace lodscan
