// The groups of individuals at one scan position, the moment matrix of the span's columns,
// its factor and certificate, and the whitened columns (docs/position-bound.md).
#include "model/position_groups.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace lodscan {

namespace {

constexpr long double V64 = 0x1p-64L;   // unit roundoff with a 64-bit mantissa
constexpr long double F24 = 0x1p-24L;   // unit roundoff of a 4-byte real
constexpr long double SLACK = 0x1p-40L;
constexpr long double LARGEST_COLUMN = 0x1p100L;  // whitened values beyond this: no bound

// M = L L^T; false when a pivot is not positive.
bool Cholesky(const long double (&M)[4][4], int k, long double (&L)[4][4]) {
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j <= i; ++j) {
      long double s = M[i][j];
      for (int l = 0; l < j; ++l) s -= L[i][l] * L[j][l];
      if (i == j) {
        if (!(s > 0.0L)) return false;
        L[i][i] = std::sqrt(s);
      } else {
        L[i][j] = s / L[j][j];
      }
    }
  }
  return true;
}

// T = L^-1 (lower triangular), by forward substitution column by column.
void InverseOfFactor(const long double (&L)[4][4], int k, long double (&T)[4][4]) {
  for (int c = 0; c < k; ++c) {
    for (int i = 0; i < k; ++i) {
      long double s = i == c ? 1.0L : 0.0L;
      for (int l = 0; l < i; ++l) s -= L[i][l] * T[l][c];
      T[i][c] = i < c ? 0.0L : s / L[i][i];
    }
  }
}

// A proven lower bound on the smallest eigenvalue of T M T^T for the real M (within errM of
// the computed one): B = T M T^T is near the identity; Gershgorin's discs of the computed B,
// widened by the rounding of B and by errM carried through T, bound its eigenvalues from
// below. 0 when nothing positive is proven.
long double WhitenedEigenvalueBound(const PositionGroups& pos) {
  const int k = pos.k;
  const auto& T = pos.T;
  long double TM[4][4]{}, TE[4][4]{};
  const long double gamma = (2 * k + 4) * V64;
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < k; ++j) {
      for (int l = 0; l < k; ++l) {
        TM[i][j] += T[i][l] * pos.M[l][j];
        TE[i][j] += std::fabs(T[i][l]) * (pos.errM[l][j] + 2.0L * gamma * std::fabs(pos.M[l][j]));
      }
    }
  }
  long double lowest = std::numeric_limits<long double>::infinity();
  for (int i = 0; i < k; ++i) {
    long double disc = 0.0L;
    long double centre = 0.0L;
    for (int j = 0; j < k; ++j) {
      long double b = 0.0L, e = 0.0L;
      for (int l = 0; l < k; ++l) {
        b += TM[i][l] * T[j][l];
        e += TE[i][l] * std::fabs(T[j][l]);
      }
      e *= 1.01L;
      if (i == j) {
        centre = b - e;
      } else {
        disc += std::fabs(b) + e;
      }
    }
    lowest = std::min(lowest, centre - disc);
  }
  if (!(lowest > 0.0L) || !std::isfinite(lowest)) return 0.0L;
  return lowest * (1.0L - SLACK);
}

// mu for M itself: x^T M x >= muB |T^-T x|^2... that is, with x = T^T z, the eigenvalues of
// M are at least muB / |T|_2^2 >= muB / |T|_F^2.
long double EigenvalueBound(const PositionGroups& pos) {
  long double frobenius = 0.0L;
  for (int i = 0; i < pos.k; ++i) {
    for (int j = 0; j < pos.k; ++j) frobenius += pos.T[i][j] * pos.T[i][j];
  }
  if (!(frobenius > 0.0L) || !std::isfinite(frobenius)) return 0.0L;
  return pos.muB * (1.0L - SLACK) / (frobenius * (1.0L + SLACK));
}

void FormMomentMatrix(PositionGroups& pos, const int* degrees) {
  const int k = pos.k;
  for (std::size_t g = 0; g < pos.p.size(); ++g) {
    long double x[4];
    ColumnValues(pos.p[g], degrees, k, x);
    for (int i = 0; i < k; ++i) {
      for (int j = 0; j < k; ++j) pos.M[i][j] += static_cast<long double>(pos.size[g]) * x[i] * x[j];
    }
  }
  // Every term is non-negative: each product rounds twice and the sum of G terms G - 1 times.
  const long double factor = (static_cast<long double>(pos.p.size()) + 3.0L) * V64 * 1.01L;
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < k; ++j) pos.errM[i][j] = factor * pos.M[i][j];
  }
}

// The whitened columns per group as 4-byte reals: row r of T against the column values,
// summed with 64-bit mantissas (at most 2 (r + 1) roundings of the sizes' sum), then rounded
// to a 4-byte real (2^-24 of the value, or 2^-150 below the normal range). False when a
// value is too large for the bound's premises.
bool FormWhitenedColumns(PositionGroups& pos, const int* degrees) {
  const int k = pos.k;
  const std::size_t G = pos.p.size();
  pos.first = degrees[0] == 0 ? 1 : 0;
  pos.varying = k - pos.first;
  pos.q.assign(static_cast<std::size_t>(pos.varying) * G, 0.0f);
  for (std::size_t g = 0; g < G; ++g) {
    long double x[4];
    ColumnValues(pos.p[g], degrees, k, x);
    for (int m = 0; m < pos.varying; ++m) {
      const int r = pos.first + m;
      long double value = 0.0L, size = 0.0L;
      for (int l = 0; l <= r; ++l) {
        value += pos.T[r][l] * x[l];
        size += std::fabs(pos.T[r][l] * x[l]);
      }
      if (!(std::fabs(value) < LARGEST_COLUMN)) return false;
      const float stored = static_cast<float>(value);
      pos.q[static_cast<std::size_t>(m) * G + g] = stored;
      const long double error =
          (2.0L * (r + 1) * V64 * size + F24 * std::fabs(static_cast<long double>(stored))) * 1.01L + 0x1p-149L;
      pos.qMax[m] = std::max(pos.qMax[m], std::fabs(static_cast<long double>(stored)));
      pos.qError[m] = std::max(pos.qError[m], error);
      // size times a 4-byte real is exact with a 64-bit mantissa (16 + 24 bits).
      pos.qSum[m] += static_cast<long double>(pos.size[g]) * stored;
    }
  }
  // The sum of the stored values rounds G - 1 times (each at most v of n qMax), and each
  // individual's stored value lies within qError of the real one.
  const long double n = pos.n;
  for (int m = 0; m < pos.varying; ++m) {
    pos.qSumError[m] = (n * pos.qError[m] + static_cast<long double>(G) * V64 * n * pos.qMax[m]) * 1.01L;
  }
  return true;
}

// Groups by the bits of the probabilities, numbered in the order of their first members, with
// an open-addressed table of the distinct bit patterns.
void GroupByBits(const double* prob, int32_t n, std::vector<uint16_t>& group, std::vector<double>& p) {
  std::size_t capacity = 64;
  std::vector<uint64_t> keys(capacity);
  std::vector<int32_t> ids(capacity, -1);
  group.assign(static_cast<std::size_t>(n) + 1, 0);
  p.clear();
  for (int32_t i = 1; i <= n; ++i) {
    uint64_t bits;
    std::memcpy(&bits, &prob[i], sizeof bits);
    std::size_t slot = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 40) & (capacity - 1);
    while (ids[slot] >= 0 && keys[slot] != bits) slot = (slot + 1) & (capacity - 1);
    if (ids[slot] < 0) {
      keys[slot] = bits;
      ids[slot] = static_cast<int32_t>(p.size());
      p.push_back(prob[i]);
      if (2 * p.size() > capacity) {
        // Grow: place every pattern again in a table twice the size.
        capacity *= 2;
        std::vector<uint64_t> oldKeys(capacity);
        std::vector<int32_t> oldIds(capacity, -1);
        std::swap(oldKeys, keys);
        std::swap(oldIds, ids);
        for (std::size_t s = 0; s < oldKeys.size(); ++s) {
          if (oldIds[s] < 0) continue;
          std::size_t t = static_cast<std::size_t>((oldKeys[s] * 0x9E3779B97F4A7C15ull) >> 40) & (capacity - 1);
          while (ids[t] >= 0) t = (t + 1) & (capacity - 1);
          keys[t] = oldKeys[s];
          ids[t] = oldIds[s];
        }
        slot = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 40) & (capacity - 1);
        while (keys[slot] != bits || ids[slot] < 0) slot = (slot + 1) & (capacity - 1);
      }
    }
    group[static_cast<std::size_t>(i)] = static_cast<uint16_t>(ids[slot]);
  }
}

}  // namespace

int ColumnPowers(const BoundColumns& columns, int* degrees) {
  int k = 0;
  for (int d = 0; d < 4; ++d) {
    if (columns.degree[d]) degrees[k++] = d;
  }
  return k;
}

void ColumnValues(double p, const int* degrees, int k, long double* x) {
  const long double p1 = p;
  const long double p2 = p1 * p1;
  const long double p3 = p2 * p1;
  const long double powers[4] = {1.0L, p1, p2, p3};
  for (int j = 0; j < k; ++j) x[j] = powers[degrees[j]];
}

PositionGroups GroupsOfIndividuals(const uint16_t* group, std::vector<double> p, std::vector<int32_t> size, int32_t n,
                                   const BoundColumns& columns) {
  PositionGroups pos;
  int degrees[4];
  pos.k = ColumnPowers(columns, degrees);
  if (n <= 0 || n > 65535 || pos.k == 0 || group == nullptr || size.size() != p.size()) return pos;
  pos.n = n;
  pos.p = std::move(p);
  pos.size = std::move(size);
  FormMomentMatrix(pos, degrees);
  if (!Cholesky(pos.M, pos.k, pos.L)) return pos;
  InverseOfFactor(pos.L, pos.k, pos.T);
  pos.muB = WhitenedEigenvalueBound(pos);
  if (pos.muB > 0.0L && !FormWhitenedColumns(pos, degrees)) pos.muB = 0.0L;
  pos.mu = pos.muB > 0.0L ? EigenvalueBound(pos) : 0.0L;
  if (pos.mu > 0.0L) {
    for (int i = 0; i < pos.k; ++i) pos.inverseDiagonal[i] = 1.0L / pos.L[i][i];
    pos.inverseMu = 1.0L / pos.mu;
    pos.inverseRootMu = 1.0L / std::sqrt(pos.mu);
  } else {
    pos.muB = 0.0L;
  }
  return pos;
}

PositionGroups GroupsAtPosition(const double* prob, int32_t n, const BoundColumns& columns) {
  if (n <= 0 || n > 65535) return GroupsOfIndividuals({}, {}, {}, n, columns);
  std::vector<uint16_t> group;
  std::vector<double> p;
  GroupByBits(prob, n, group, p);
  std::vector<int32_t> size(p.size(), 0);
  for (int32_t i = 1; i <= n; ++i) ++size[group[static_cast<std::size_t>(i)]];
  PositionGroups pos = GroupsOfIndividuals(group.data(), std::move(p), std::move(size), n, columns);
  pos.group = std::move(group);
  return pos;
}

}  // namespace lodscan
