// The analysed trait's values of the data being fitted: the real data or one permutation of it.
#include "permute/trait_column.h"

#include <algorithm>

namespace lodscan {

namespace {

// A trait column within the table (column 1 otherwise).
int32_t TraitIndex(const RunInputs& in, int32_t trait) { return trait >= 1 && trait < in.Y.cols() ? trait : 1; }

}  // namespace

std::shared_ptr<const TraitColumn> RealTrait(const RunInputs& in) {
  auto column = std::make_shared<TraitColumn>(IndividualsInTable(in));
  const int32_t t = TraitIndex(in, in.ITRAIT);
  for (int32_t i = 1; i <= IndividualsInTable(in); ++i) column->TRAIT[i] = in.Y[i][t];
  return column;
}

std::shared_ptr<const TraitColumn> PermutationColumns::Column(int64_t p) {
  while (first_ + static_cast<int64_t>(columns_.size()) <= p) {
    const int32_t n = IndividualsInTable(in_);
    const int64_t next = first_ + static_cast<int64_t>(columns_.size());
    const auto count = static_cast<int32_t>(std::clamp<int64_t>(last_ - next + 1, 1, SHUFFLES_AT_ONCE));
    ShufflePhenotypes(stream_, n, rows_, count);
    const int32_t t = TraitIndex(in_, trait_);
    for (int32_t k = 0; k < count; ++k) {
      auto column = std::make_shared<TraitColumn>(n);
      for (int32_t i = 1; i <= n; ++i) column->TRAIT[i] = in_.Y[rows_[k].ROW[i]][t];
      columns_.push_back(std::move(column));
    }
  }
  return columns_[static_cast<std::size_t>(p - first_)];
}

void PermutationColumns::Release(int64_t p) {
  while (!columns_.empty() && first_ <= p) {
    columns_.pop_front();
    ++first_;
  }
}

}  // namespace lodscan
