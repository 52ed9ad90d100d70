// An upper bound on the log10 likelihood that any parameter vector reaches at one scan position.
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
struct BoundColumns {
  bool degree[4] = {false, false, false, false};
  long double coefficientBound = 0.0L;
};

// What one scan position's bound needs and what depends only on the genotypes and the map:
// the individuals' groups (the same probability bits), each group's probability and size,
// the moment matrix M of the columns over the individuals with a bound on its rounding, its
// Cholesky factor and a proven lower bound mu on M's smallest eigenvalue (0: none proven,
// the position then has no bound and is always fitted).
struct PositionGroups {
  std::vector<uint16_t> group;  // individuals 1..n (index 0 unused)
  std::vector<double> p;        // per group
  std::vector<int32_t> size;    // per group
  int32_t k = 0;                // columns
  long double M[4][4]{};
  long double errM[4][4]{};
  long double L[4][4]{};
  long double mu = 0.0L;
};

// The groups and the certificate of a position from the probabilities prob(1..n) of its
// gene slots. Throws std::bad_alloc when the memory cannot be had.
PositionGroups GroupsAtPosition(const double* prob, int32_t n, const BoundColumns& columns);

// What a bound takes from the trait values of a permutation: their sum of squares and sum
// of sizes (the same for every position), and a scratch table of group sums (8-byte sums:
// their rounding is counted in the bound).
struct TraitSums {
  long double squares = 0.0L;
  long double sizes = 0.0L;
  std::vector<double> groupSums;
};

TraitSums SumsOfTrait(const double* trait, int32_t n);

// An upper bound on the exact log10 likelihood of trait(1..n) at this position for every
// parameter vector (the exact evaluation's roundings included); +infinity when none can be
// proven. Costs O(n + groups).
double PositionBound(const PositionGroups& pos, const BoundColumns& columns, const double* trait, int32_t n,
                     TraitSums& sums);

}  // namespace lodscan
