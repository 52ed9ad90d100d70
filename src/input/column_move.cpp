// Moves of the column position: composition and repetition in closed form.
#include "input/column_move.h"

#include <algorithm>

namespace lodscan {

namespace {

// Positions are never negative, so a floor at or below the shift never acts.
ColumnMove Normalized(ColumnMove m) {
  if (!m.absolute && m.floor <= m.shift) m.floor = 0;
  return m;
}

}  // namespace

int64_t ColumnAdd(int64_t a, int64_t b) {
  // Both operands lie within +-COLUMN_LIMIT (2^60), so the sum cannot overflow.
  return std::clamp(a + b, -COLUMN_LIMIT, COLUMN_LIMIT);
}

int64_t ColumnMul(int64_t a, int64_t times) {
  if (a == 0 || times == 0) return 0;
  const int64_t limit = COLUMN_LIMIT / times;
  if (a > limit) return COLUMN_LIMIT;
  if (a < -limit) return -COLUMN_LIMIT;
  return a * times;
}

ColumnMove MoveRight(int64_t n) { return ColumnMove{false, 0, 0, std::min(n, COLUMN_LIMIT)}; }

ColumnMove MoveLeft(int64_t n) { return ColumnMove{false, 0, 0, -std::min(n, COLUMN_LIMIT)}; }

ColumnMove MoveToColumn(int64_t n) {
  return ColumnMove{true, std::clamp<int64_t>(n - 1, 0, COLUMN_LIMIT), 0, 0};
}

int64_t ApplyMove(const ColumnMove& move, int64_t pos) {
  if (move.absolute) return move.column;
  return std::max(move.floor, ColumnAdd(pos, move.shift));
}

ColumnMove ThenMove(const ColumnMove& first, const ColumnMove& second) {
  if (second.absolute) return second;
  if (first.absolute) return ColumnMove{true, ApplyMove(second, first.column), 0, 0};
  // max(f2, max(f1, p + s1) + s2) = max(max(f2, f1 + s2), p + s1 + s2)
  return Normalized(ColumnMove{false, 0, std::max(second.floor, ColumnAdd(first.floor, second.shift)),
                               ColumnAdd(first.shift, second.shift)});
}

ColumnMove RepeatMove(const ColumnMove& move, int64_t times) {
  if (move.absolute || times <= 1) return move;
  // With p >= floor after the first move: a move to the right keeps adding its shift
  // (the floor grows with it); a move to the left stops at the floor.
  ColumnMove r = move;
  r.shift = ColumnMul(move.shift, times);
  if (move.shift > 0) r.floor = ColumnAdd(move.floor, ColumnMul(move.shift, times - 1));
  return Normalized(r);
}

}  // namespace lodscan
