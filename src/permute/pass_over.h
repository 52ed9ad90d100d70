// The silent scans' passing over of positions whose fit provably cannot change the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/function_ref.h"
#include "core/large_table.h"
#include "core/run_inputs.h"
#include "model/batch_bounds.h"
#include "model/fit_state.h"
#include "model/fit_steps.h"
#include "model/position_groups.h"

namespace lodscan {

// Permutations whose bounds one product makes: a batch.
inline constexpr int32_t BOUND_BATCH = 64;

// The most memory the plan's groups and a batch's bounds may take; a run that needs more
// fits every position.
inline constexpr std::size_t PASS_OVER_MEMORY = std::size_t{256} << 20;

// The most memory the positions' dense columns may take when they are kept for the run; beyond
// it they are made again for each batch, a block of positions at a time, in at most this much.
inline constexpr std::size_t DENSE_COLUMNS_MEMORY = std::size_t{64} << 20;

// What the bounds at the scan's positions need that depends only on the genotypes, the map
// and the parameter file, not on the trait: the same for every trait analysed on the same
// individuals, made once for them.
struct PositionTables {
  BoundColumns columns;
  int32_t n = 0;                       // individuals
  int32_t varying = 0;                 // varying columns of every position (the run's powers)
  std::vector<PositionGroups> groups;  // per position
  LargeTable<uint16_t> groupOf;        // per position, the individuals' groups: 0..n at p * (n + 1)
  LargeTable<float> dense;             // every position's dense columns, or empty (made per block)
  int64_t blockPositions = 1;          // positions per block of a batch's product

  // Position p's individuals' groups, group(1..n).
  const uint16_t* GroupsOf(std::size_t p) const;
};

// The scan's positions in order, the tables of their individuals (shared by the traits of
// the same individuals), and the terms of the run's trait (what depends on its values, not
// their order).
struct PassOverPlan {
  std::vector<ScanPlace> positions;
  std::shared_ptr<const PositionTables> tables;
  TraitBoundTerms terms;  // of the run's trait

  int64_t Blocks() const;
  const uint16_t* GroupsOf(std::size_t p) const { return tables->GroupsOf(p); }
};

// The tables of the individuals of `in` at `positions`, or null when the premises that do not
// depend on the trait fail (the list below but for the start's value, which does).
std::shared_ptr<const PositionTables> MakePositionTables(const RunInputs& in, LikelihoodMode mode,
                                                         const std::vector<ScanPlace>& positions);

// The plan of trait column `trait` of `in` over tables made for the same individuals and
// positions, or null when the trait's premises fail.
std::shared_ptr<const PassOverPlan> PlanOfTrait(const RunInputs& in, std::shared_ptr<const PositionTables> tables,
                                                std::vector<ScanPlace> positions, int32_t trait);

// The same from the trait's values, values(1..n) (the values of column `trait` of the inputs
// once its run has transformed it), for a trait whose inputs are not at hand.
std::shared_ptr<const PassOverPlan> PlanOfValues(const RunInputs& in, std::shared_ptr<const PositionTables> tables,
                                                 std::vector<ScanPlace> positions, const double* values);

// The plan for trait column `trait`, or null when the run's premises do not prove that
// passing over is safe: the exact mode, fixed genes, a parameter count outside 9..30, a
// coefficient tied to another tie, a free parameter whose bounds, start or step is not
// finite or beyond 1e290, a start point that is infeasible or whose value could come near
// the infeasible one at some position, a position in no interval, tables beyond
// PASS_OVER_MEMORY, or a BLAS that cannot be loaded.
std::shared_ptr<const PassOverPlan> MakePassOverPlan(const RunInputs& in, LikelihoodMode mode,
                                                     std::vector<ScanPlace> positions, int32_t trait);

// A batch's least-squares bounds, one row of the plan's positions per permutation (least[b *
// positions + p]), held as 4-byte reals rounded down.
struct BatchBounds {
  int32_t count = 0;
  std::vector<float> w;      // the batch's right-hand side: count x rhs columns of n values
  std::vector<float> least;  // count x positions
};

// The threshold on a least of the plan that passes a position over below `value`: a position
// whose least lies above it has a bound on its exact log10 likelihood below `value`. Held as
// the 4-byte real at or above the threshold, so that a least above it lies above the threshold.
float PassingThreshold(const PassOverPlan& plan, double value);

// The right-hand side of permutations traits[0..count) (their TRAIT tables, 1..n): made
// before the blocks' products, which share it.
void StartBatch(const PassOverPlan& plan, const double* const* traits, int32_t count, BatchBounds& batch);

// One thread's scratch for the blocks' products.
struct BlockScratch {
  ProductScratch product;
  std::vector<float> dense;
  std::vector<double> least;
};

// The bounds of block `block` of the plan's positions for every permutation of the batch.
// Blocks are disjoint: several threads may make different blocks of one batch at once.
void BoundsOfBlock(const PassOverPlan& plan, int64_t block, BatchBounds& batch, BlockScratch& scratch);

// The least-squares bounds of several traits of the same individuals at every position, each
// trait with its plan over the same tables and its values traits[b](1..n) (the traits are
// right-hand-side columns of one product per block of positions): least[b * positions + p],
// 4-byte reals rounded down, as a batch's.
void BoundsOfTraits(const std::vector<const PassOverPlan*>& plans, const std::vector<const double*>& traits,
                    std::vector<float>& least, BlockScratch& scratch);

// The fit at the plan's position k from the plan's groups of its individuals: the same
// outcome as FitAtPosition there, without filling the probabilities and grouping again.
FitOutcome FitAtPlannedPosition(const RunInputs& in, const PassOverPlan& plan, std::size_t k, const double* trait,
                                const CarriedFit& from, FitState& fit);

// What the rest of a scan found: the largest of `running` and the values fitted, and how many
// positions were fitted.
struct RestOfScan {
  double maximum;
  int64_t fitted;
};

// Fits the scan positions 0..P-2 of the plan (the last one is fitted apart: it hands on)
// from `from` in ascending order of their least-squares bounds `least` (a row of a batch),
// and passes over a position once its bound lies below `running` or the largest value fitted
// so far: a threshold on `least` from that value, no logarithm per position. None when a fit
// met a stop or changed the parameter count (the premises exclude both; the caller then fits
// every position in order). In the checking mode the positions passed over are fitted too,
// and the program stops when one of them reaches above its bound or above the maximum.
// `reached`, when given, is asked once before the first fit for a value the scan is known to
// reach (-infinity for none): `running` is raised to it.
std::optional<RestOfScan> FitRestOfScan(const RunInputs& in, const PassOverPlan& plan, const double* trait,
                                        const float* least, const CarriedFit& from, double running, FitState& fit,
                                        std::optional<FunctionRef<double()>> reached = std::nullopt);

}  // namespace lodscan
