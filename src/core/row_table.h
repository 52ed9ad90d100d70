// A two-index table held in one block, sized once when its counts are known: T(i, j) as t[i][j].
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/large_table.h"

namespace lodscan {

template <class T>
class RowTable {
 public:
  // Rows 0..rows-1 of columns 0..cols-1, all zero. A large table goes on huge pages, so that
  // walking down a column does not miss the address translation at every row.
  void Size(int32_t rows, int32_t cols) {
    rows_ = rows;
    cols_ = cols;
    const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    cells_ = LargeTable<T>(count);
    std::fill_n(cells_.data(), count, T{});
  }
  T* operator[](int32_t i) { return cells_.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(cols_); }
  const T* operator[](int32_t i) const {
    return cells_.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(cols_);
  }
  int32_t rows() const { return rows_; }
  int32_t cols() const { return cols_; }

 private:
  int32_t rows_ = 0;
  int32_t cols_ = 0;
  LargeTable<T> cells_;
};

}  // namespace lodscan
