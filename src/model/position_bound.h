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

// A move of the walk from one position's groups to the next: individual `ind` was carried
// into group `from` with the rest of its group there, but belongs to group `to`.
struct GroupMove {
  int32_t ind;
  uint16_t from;
  uint16_t to;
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
  // 1 / L's diagonal, 1 / mu and 1 / sqrt(mu), computed once (the bound allows for their
  // rounding), so that a permutation's bound takes no division.
  long double inverseDiagonal[4]{};
  long double inverseMu = 0.0L;
  long double inverseRootMu = 0.0L;
  // How a permutation's group sums here come from those at the position before, when the
  // bounds are formed in scan order (PositionBounds): each group g there adds its sum into
  // group into[g] here, then each move takes one individual's value from the group it was
  // carried into and gives it to its own. `fresh`: summed over the individuals instead.
  // `roundings` is C: the computed sums' errors total at most C u sum|y| (u = 2^-53).
  bool fresh = true;
  std::vector<uint16_t> into;
  std::vector<GroupMove> moves;
  long double roundings = 0.0L;
};

// The groups and the certificate of a position from the probabilities prob(1..n) of its
// gene slots. Throws std::bad_alloc when the memory cannot be had.
PositionGroups GroupsAtPosition(const double* prob, int32_t n, const BoundColumns& columns);

// Links the groups of `here` to those of the position before it, so that its group sums
// come from the ones there by a few moves; leaves it fresh where summing over the
// individuals costs no more, or where the sums' rounding would grow too far.
void LinkToPrevious(const PositionGroups& before, PositionGroups& here, int32_t n);

// What a bound takes from the trait values of a permutation: their sum of squares and sum
// of sizes (the same for every position), and a scratch table of group sums (8-byte sums:
// their rounding is counted in the bound).
struct TraitSums {
  long double squares = 0.0L;
  long double sizes = 0.0L;
  std::vector<double> groupSums;
  std::vector<double> previousSums;  // the position before's, while the next are formed
};

TraitSums SumsOfTrait(const double* trait, int32_t n);

// An upper bound on the exact log10 likelihood of trait(1..n) at this position for every
// parameter vector (the exact evaluation's roundings included); +infinity when none can be
// proven. Costs O(n + groups).
double PositionBound(const PositionGroups& pos, const BoundColumns& columns, const double* trait, int32_t n,
                     TraitSums& sums);

// The bounds of positions[0..count) in scan order, bound[k] the same bound as PositionBound
// gives (with the sums' rounding as C counts it): a linked position's group sums come from
// the position before's by its moves, which costs O(groups + moves) instead of O(n).
void PositionBounds(const std::vector<PositionGroups>& positions, std::size_t count, const BoundColumns& columns,
                    const double* trait, int32_t n, TraitSums& sums, double* bound);

}  // namespace lodscan
