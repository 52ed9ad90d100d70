// The analysed trait's values of the data being fitted: the real data or one permutation of it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "core/run_inputs.h"
#include "permute/shuffle.h"

namespace lodscan {

// TRAIT(i) for individuals i = 1..n, indexed from 1, followed by the values of the run's
// covariates of the same individuals: covariate k of individual i at TRAIT[k (n + 1) + i]
// (the block the fits read, see FitState::TRAIT).
struct TraitColumn {
  explicit TraitColumn(int32_t n, int32_t covariates = 0)
      : n(n < 0 ? 0 : n),
        TRAIT((static_cast<std::size_t>(this->n) + 1) * (static_cast<std::size_t>(covariates < 0 ? 0 : covariates) + 1),
              0.0) {}
  int32_t n;
  std::vector<double> TRAIT;
};

// Column ITRAIT of Y as the transformation left it, and the covariates' columns.
std::shared_ptr<const TraitColumn> RealTrait(const RunInputs& in);

// The permutations' columns of trait column `trait`, drawn in order from the run's one random
// stream: permutation p gives individual i the saved row ROW(i) of its shuffle, so its trait
// value is Y(ROW(i), trait) and its covariates those of row ROW(i) too. `stream` is the stream as it stands before the draws of
// permutation `first`. Columns are kept from their draw until they are released, so that
// work ahead of the console can use them. They are drawn several at a time (shuffles side
// by side), never beyond permutation `last`.
class PermutationColumns {
 public:
  PermutationColumns(const RunInputs& in, int32_t trait, RandomStream stream = RandomStream{}, int64_t first = 1,
                     int64_t last = INT64_MAX)
      : in_(in), trait_(trait), stream_(stream), first_(first), last_(last) {}

  // The column of permutation p (first, first + 1, ...): drawn now when it is the next one.
  // Columns are asked for in increasing order, each after its predecessor has been drawn.
  std::shared_ptr<const TraitColumn> Column(int64_t p);

  // Forgets the columns of permutations up to p.
  void Release(int64_t p);

 private:
  const RunInputs& in_;
  int32_t trait_;
  RandomStream stream_;
  ShuffleRows rows_[SHUFFLES_AT_ONCE];
  int64_t first_;  // permutation number of columns_.front()
  int64_t last_;
  std::deque<std::shared_ptr<const TraitColumn>> columns_;
};

}  // namespace lodscan
