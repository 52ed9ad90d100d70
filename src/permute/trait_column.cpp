// The analysed trait's values of the data being fitted: the real data or one permutation of it.
#include "permute/trait_column.h"

#include <algorithm>

namespace lodscan {

namespace {

// A trait column within the table (column 1 otherwise).
int32_t TraitIndex(const RunInputs& in, int32_t trait) { return trait >= 1 && trait < in.Y.cols() ? trait : 1; }

// The covariates' values of saved rows row(1..n) into the column after the trait's.
template <typename Row>
void FillCovariates(const RunInputs& in, int32_t n, Row row, TraitColumn& column) {
  const std::size_t stride = static_cast<std::size_t>(n) + 1;
  for (int32_t k = 1; k <= in.NCOVAR; ++k) {
    double* z = column.TRAIT.data() + static_cast<std::size_t>(k) * stride;
    const int32_t c = TraitIndex(in, in.COVCOL[k]);
    for (int32_t i = 1; i <= n; ++i) z[i] = in.Y[row(i)][c];
  }
}

}  // namespace

std::shared_ptr<const TraitColumn> RealTrait(const RunInputs& in) {
  const int32_t n = IndividualsInTable(in);
  auto column = std::make_shared<TraitColumn>(n, in.NCOVAR);
  const int32_t t = TraitIndex(in, in.ITRAIT);
  for (int32_t i = 1; i <= n; ++i) column->TRAIT[i] = in.Y[i][t];
  FillCovariates(in, n, [](int32_t i) { return i; }, *column);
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
      auto column = std::make_shared<TraitColumn>(n, in_.NCOVAR);
      const ShuffleRows& shuffled = rows_[k];
      for (int32_t i = 1; i <= n; ++i) column->TRAIT[i] = in_.Y[shuffled.ROW[i]][t];
      FillCovariates(in_, n, [&shuffled](int32_t i) { return shuffled.ROW[i]; }, *column);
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
