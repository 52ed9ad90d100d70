// The groups of individuals at one scan position and what the position's bounds need of them.
#pragma once

#include <cstdint>
#include <vector>

namespace lodscan {

// With the three gene slots at one position (a scan without fixed genes), every individual's
// expected value is, in real arithmetic, a polynomial in its probability p: coefficient j
// adds X(j) p^d(j), with d = 0 for the base mean, 1 for the three gene effects, 2 for the
// three pairs and 3 for the triple. `degree[d]` marks the powers the parameter vector can
// move (or that carry a held value other than 0); `coefficientBound` bounds the sum of the
// eight coefficients' sizes at any feasible vector of the run.
// `covariateError` bounds, per individual, how far the exact evaluation's chain that adds the
// covariates' terms to the expected value lies from the real sum (0 without covariates).
struct BoundColumns {
  bool degree[4] = {false, false, false, false};
  long double coefficientBound = 0.0L;
  long double covariateError = 0.0L;
};

// The most columns a position's span has (the powers 0..3).
inline constexpr int MAX_COLUMNS = 4;

// What one scan position's bound needs and what depends only on the genotypes and the map
// (docs/position-bound.md): the individuals' groups (the same probability), each group's
// probability and size; the moment matrix M of the columns over the individuals with a
// bound on its rounding; its Cholesky factor L with the inverse T of L, a proven lower
// bound muB on the eigenvalues of T M T^T and, from it, mu on those of M (0: none proven,
// the position then has no bound and is always fitted). The columns T x of the span,
// orthonormal but for rounding, are the position's whitened columns: the first is a
// constant when the span holds the constant column; the others (`varying`) change with the
// order of the trait values and are kept per group as 4-byte reals, with bounds on their
// distance from the real T x.
struct PositionGroups {
  std::vector<uint16_t> group;  // individuals 1..n (index 0 unused); empty when held elsewhere
  int32_t n = 0;                // individuals
  std::vector<double> p;        // per group
  std::vector<int32_t> size;    // per group
  int32_t k = 0;                // columns
  long double M[4][4]{};
  long double errM[4][4]{};
  long double L[4][4]{};
  long double T[4][4]{};
  long double muB = 0.0L;
  long double mu = 0.0L;
  // 1 / L's diagonal, 1 / mu and 1 / sqrt(mu), computed once (the bound allows for their
  // rounding), so that a bound from group sums takes no division.
  long double inverseDiagonal[4]{};
  long double inverseMu = 0.0L;
  long double inverseRootMu = 0.0L;

  // The whitened columns that change with the order of the trait values: column m (0 ..
  // varying-1) is T's row `first + m`, first = 1 when the span's first column is the
  // constant one (its whitened column T00 is then the same at every individual), else 0.
  int32_t first = 0;
  int32_t varying = 0;
  std::vector<float> q;          // q[m * groups + g]: column m at group g, a 4-byte real
  long double qMax[4]{};         // the largest |q| of column m over the groups
  long double qError[4]{};       // the largest distance of q from the real column over the groups
  long double qSum[4]{};         // sum over the individuals of q, formed exactly but for qSumError
  long double qSumError[4]{};    // its distance from the sum of the real column

  bool Bounded() const { return muB > 0.0L; }
};

// The powers the columns hold, in increasing order, into degrees[0..k); returns k.
int ColumnPowers(const BoundColumns& columns, int* degrees);

// The columns' values for probability p: 1, p, p*p, p*p*p, each product rounded to a 64-bit
// mantissa. The span of a position is that of exactly these numbers over its individuals.
void ColumnValues(double p, const int* degrees, int k, long double* x);

// The groups and the certificate of a position from the probabilities prob(1..n) of its
// gene slots. Throws std::bad_alloc when the memory cannot be had.
PositionGroups GroupsAtPosition(const double* prob, int32_t n, const BoundColumns& columns);

// The groups of a position from each individual's group `group(1..n)` (0-based, in order of
// first members), the groups' probabilities `p` and sizes: the same as GroupsAtPosition of the
// individuals' probabilities, but for the individuals' groups, which are not kept (the caller
// holds them).
PositionGroups GroupsOfIndividuals(const uint16_t* group, std::vector<double> p, std::vector<int32_t> size, int32_t n,
                                   const BoundColumns& columns);

}  // namespace lodscan
