// The bounds of a batch of permutations of one trait at every scan position, from one matrix product.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/position_bound.h"
#include "model/position_groups.h"

namespace lodscan {

// The individuals one product sums over at most: the product's rounding is bounded per
// block of this many terms, and the blocks' sums are added in 8-byte reals.
inline constexpr int32_t PRODUCT_DEPTH = 512;

// What the bounds of a trait need that is the same for every order of its values (a
// permutation changes the order, not the values): the shift s and the scale 2^e that bring
// the values into 4-byte reals for the product (w_i = fl32(fl53(y_i - s) 2^-e)), and per
// position the terms of its lower bound on the least-squares residual sum of squares
// (docs/position-bound.md): for a permutation whose product gives C_m at the position's
// varying column m,
//
//     least = base - gain * sum_m (|C_m + offset_m| + reach_m)^2.
//
// `base` is -infinity at a position without a bound. The terms are per position (p) and
// varying column (m): index p * varying + m. Each permutation puts `rhs` columns on the right
// of the product, permuted together: the trait alone, or the trait and a covariate, whose
// own terms are then `covariate[0]` and whose pair's least is that of the span with the
// covariate's column (docs/position-bound.md, "A covariate"): per position `cross` is
// sum y z - lambda c0(y) c0(z) within `crossError`, and `crossGain` lambda 2^(e_y + e_z).
struct TraitBoundTerms {
  int32_t n = 0;
  int32_t positions = 0;
  int32_t varying = 0;  // varying columns of every position (the same at all: the run's powers)
  int32_t rhs = 1;      // right-hand-side columns per permutation
  double shift = 0.0;
  int scale = 0;
  std::vector<double> base;
  std::vector<double> gain;
  std::vector<double> offset;
  std::vector<double> reach;
  BoundChain chain;
  std::vector<TraitBoundTerms> covariate;  // none, or the covariate's terms
  std::vector<double> cross;
  std::vector<double> crossError;
  std::vector<double> crossGain;
};

// The terms for trait(1..n) over the positions' groups. Throws std::bad_alloc when the
// memory cannot be had.
TraitBoundTerms TermsOfTrait(const std::vector<PositionGroups>& positions, const BoundColumns& columns,
                             const double* trait, int32_t n);

// The terms for trait(1..n) and one covariate covariate(1..n) of the same individuals: the
// right-hand side then holds both, and a pair's least is that of the span with the
// covariate's column. Throws std::bad_alloc when the memory cannot be had.
TraitBoundTerms TermsOfTraitAndCovariate(const std::vector<PositionGroups>& positions, const BoundColumns& columns,
                                         const double* trait, const double* covariate, int32_t n);

// The right-hand side of a batch's product: permutation b's columns start at w + b * rhs * n;
// its first holds the values of traits[b] (1..n) shifted, scaled and rounded to 4-byte reals
// as the terms say; with a covariate, its second those of the covariate, which follow the
// trait's in the block traits[b] points at (at traits[b] + n + 1).
void RightHandSide(const TraitBoundTerms& terms, const double* const* traits, int32_t count, float* w);

// The positions' dense whitened columns for positions [first, end): the row of position p's
// varying column m, (p - first) * varying + m, holds its n values at a + row * n. Position p's
// individuals' groups are at groups + p * stride (individuals 1..n).
void DenseColumns(const std::vector<PositionGroups>& positions, const uint16_t* groups, std::size_t stride,
                  std::size_t first, std::size_t end, int32_t n, int32_t varying, float* a);

// Scratch of one thread's products.
struct ProductScratch {
  std::vector<float> product;
  std::vector<double> sums;
};

// The least-squares bounds of `count` permutations (right-hand side w) at positions [first,
// end) whose dense columns are `a` (DenseColumns): least[b * stride + p] for every b < count
// and p in [first, end). One product per block of PRODUCT_DEPTH individuals.
void BatchLeast(const TraitBoundTerms& terms, const float* a, std::size_t first, std::size_t end, const float* w,
                int32_t count, ProductScratch& scratch, double* least, std::size_t stride);

// The same for `count` traits of the same individuals, each with its own terms (its
// right-hand side made by RightHandSide with them): one product for all, each trait's least
// from its terms.
void TraitsLeast(const TraitBoundTerms* const* terms, int32_t count, const float* a, std::size_t first,
                 std::size_t end, const float* w, ProductScratch& scratch, double* least, std::size_t stride);

// One permutation's least at position p from the products of the position's varying columns
// with the permutation's right-hand-side columns: products[m + r * rows] for varying column m
// and right-hand-side column r (0: the trait, 1: the covariate).
double LeastOfPair(const TraitBoundTerms& terms, std::size_t p, const double* products, std::size_t rows);

// The bound on the exact log10 likelihood from a least that BatchLeast gave (or a value at
// or below it): its last subtraction rounds, so the real lower bound lies at most u below it.
double BoundFromBatchLeast(double least, const TraitBoundTerms& terms);

}  // namespace lodscan
