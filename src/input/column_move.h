// Moves of the column position within a line (X, T, TL, TR), and their composition.
#pragma once

#include <cstdint>

namespace lodscan {

// Column positions count from 0 (column 1 of the line is position 0) and are never
// negative. They saturate at COLUMN_LIMIT, far beyond any line, so that long runs of
// repeated moves cannot overflow; a position there reads only blanks.
inline constexpr int64_t COLUMN_LIMIT = int64_t{1} << 60;

// A move takes position p to `column` when `absolute`, else to max(floor, p + shift).
// Every composition of X, T, TL and TR moves has this form.
struct ColumnMove {
  bool absolute = false;
  int64_t column = 0;
  int64_t floor = 0;
  int64_t shift = 0;
};

ColumnMove MoveRight(int64_t n);     // nX, TRn
ColumnMove MoveLeft(int64_t n);      // TLn: not before column 1
ColumnMove MoveToColumn(int64_t n);  // Tn: column n (T0 is column 1)

int64_t ApplyMove(const ColumnMove& move, int64_t pos);
// `first`, then `second`.
ColumnMove ThenMove(const ColumnMove& first, const ColumnMove& second);
// `move` done `times` times in a row (times >= 1), without doing it that often.
ColumnMove RepeatMove(const ColumnMove& move, int64_t times);

// Saturating arithmetic within +-COLUMN_LIMIT.
int64_t ColumnAdd(int64_t a, int64_t b);
int64_t ColumnMul(int64_t a, int64_t times);

}  // namespace lodscan
