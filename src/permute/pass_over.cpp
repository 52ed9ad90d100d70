// The silent scans' passing over of positions whose fit provably cannot change the run
// (docs/position-bound.md gives the premises and the bound).
#include "permute/pass_over.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "model/matrix_product.h"
#include "model/normal_density.h"
#include "model/qtl_probability.h"

namespace lodscan {

namespace {

constexpr int VARIANCE = 9;
constexpr double MODERATE = 1e290;        // free parameters' bounds, starts and steps
constexpr long double START_FLOOR = 1e16L;  // the start's value stays above minus this
constexpr int DEGREE[NCLASS + 1] = {0, 0, 1, 1, 1, 2, 2, 2, 3};  // coefficient j's power of p

// The parameter that LINK(i) ties parameter i to (as the mapping applies it), 0 for none.
int32_t TieTarget(const RunInputs& in, int32_t i) {
  const int32_t link = in.LINK[i];
  const int32_t n = in.NPAR;
  if (link == i || link == 0 || link > n || link < -n) return 0;
  return link > 0 ? link : -link;
}

bool Free(const RunInputs& in, int32_t i) { return i <= in.NPAR && in.FREEFIT[i] != 0; }

double SizeOfBounds(const RunInputs& in, int32_t i) { return std::max(std::fabs(in.GL[i]), std::fabs(in.GR[i])); }

// The start value of parameter h of every scan fit: XSAVE within the count, the run's start beyond.
double StartValue(const RunInputs& in, int32_t h) { return h <= in.NPAR ? in.XSAVE[h] : in.X[h]; }

// Which powers the coefficients can move, and a bound on their sizes: a free coefficient
// lies within its bounds at every feasible vector; a coefficient tied to a free untied
// parameter within that one's bounds; a held one (or one tied to a held untied parameter)
// keeps its start value. False for a tie to a tied parameter.
bool ColumnsOfRun(const RunInputs& in, BoundColumns& columns) {
  bool heldNonzero = false;
  for (int32_t j = 1; j <= NCLASS; ++j) {
    const int32_t target = j <= in.NPAR ? TieTarget(in, j) : 0;
    if (target != 0 && TieTarget(in, target) != 0) return false;
    const int32_t source = target != 0 ? target : j;
    if (Free(in, source)) {
      columns.degree[DEGREE[j]] = true;
      columns.coefficientBound += SizeOfBounds(in, source);
    } else {
      const double held = StartValue(in, source);
      if (held != 0.0) heldNonzero = true;
      columns.coefficientBound += std::fabs(held);
    }
  }
  // A held value other than 0 moves the expected values along its own power: all four
  // powers then cover every vector.
  if (heldNonzero) std::fill(std::begin(columns.degree), std::end(columns.degree), true);
  return std::isfinite(static_cast<double>(columns.coefficientBound)) && columns.coefficientBound < 1e30L;
}

// No value or step of a search can leave the range of 8-byte reals (the search keeps a
// free parameter's values within a few times its bounds, start and step).
bool SearchesStayInRange(const RunInputs& in) {
  for (int32_t i = 1; i <= in.NPAR; ++i) {
    if (!Free(in, i)) continue;
    for (double v : {in.GL[i], in.GR[i], in.XSAVE[i], in.STEPSAVE[i]}) {
      if (!(std::fabs(v) <= MODERATE)) return false;
    }
  }
  return true;
}

// The largest |z| of covariate k over the individuals.
double LargestCovariate(const RunInputs& in, int32_t k) {
  double largest = 0.0;
  for (int32_t i = 1; i <= IndividualsInTable(in); ++i) largest = std::max(largest, std::fabs(in.Y[i][in.COVCOL[k]]));
  return largest;
}

// The start point of the scan fits is feasible at every position: the mapping accepts it,
// its variance is above 0, and its value, whatever the probabilities and the order of the
// trait values, lies far above the infeasible value (so no search starts infeasible and
// the parameter count never drops to 0).
bool StartFeasibleEverywhere(const RunInputs& in, const double* values) {
  double x[IMAX_PARAMETERS + 1];
  for (int32_t h = 0; h <= IMAX_PARAMETERS; ++h) x[h] = StartValue(in, h);
  for (int32_t i = 1; i <= in.NPAR; ++i) {
    const int32_t link = in.LINK[i];
    if (TieTarget(in, i) != 0) x[i] = link > 0 ? x[link] : -x[-link];
  }
  for (int32_t i = 1; i <= in.NPAR; ++i) {
    if (Free(in, i) && !(in.GL[i] < x[i] && x[i] < in.GR[i])) return false;
  }
  const long double v = x[VARIANCE];
  if (!(v > 0.0L) || !std::isfinite(v)) return false;
  long double coefficients = 0.0L;
  for (int32_t j = 1; j <= NCLASS; ++j) coefficients += std::fabs(static_cast<long double>(x[j]));
  if (!(coefficients < 1e30L)) return false;
  long double ymax = 0.0L;
  const int32_t n = IndividualsInTable(in);
  for (int32_t i = 1; i <= n; ++i) ymax = std::max(ymax, std::fabs(static_cast<long double>(values[i])));
  // The covariates' terms at the start, whichever individual's covariates a trait value meets.
  for (int32_t k = 1; k <= in.NCOVAR; ++k) {
    ymax += std::fabs(static_cast<long double>(x[in.COVPAR[k]])) * LargestCovariate(in, k);
  }
  const long double residual = (ymax + coefficients) * 1.01L;
  const long double c = std::fabs(std::log10(1.0L / std::sqrt(v * TWO_PI_4BYTE)));
  const long double worst = static_cast<long double>(n) * (residual * residual * 0.5L / v + c + 1.0L) * 1.01L;
  return std::isfinite(worst) && worst < START_FLOOR;
}

// One covariate at most (its column joins every position's span); its coefficient untied,
// free within finite bounds or held. Its term's reach over the individuals, max |X| max |z|,
// bounds the exact chain's rounding per individual (docs/fast-likelihood.md, "Covariates").
bool CovariateOfRun(const RunInputs& in, BoundColumns& columns) {
  if (in.NCOVAR == 0) return true;
  if (in.NCOVAR != 1) return false;
  const int32_t h = in.COVPAR[1];
  if (h > in.NPAR || TieTarget(in, h) != 0) return false;
  const double coefficient = Free(in, h) ? SizeOfBounds(in, h) : std::fabs(StartValue(in, h));
  const long double reach = static_cast<long double>(coefficient) * LargestCovariate(in, 1);
  if (!std::isfinite(reach) || !(reach < 1e30L)) return false;
  columns.covariateError = (2.06L * 0x1p-53L * (1.01L * columns.coefficientBound + reach) + 2.0L * 0x1p-1074L) * 1.01L;
  return true;
}

// The premises that do not depend on the trait.
bool RunPremisesHold(const RunInputs& in, LikelihoodMode mode, BoundColumns& columns) {
  if (mode == LikelihoodMode::Exact || in.NFIX != 0) return false;
  if (in.NPAR < VARIANCE || in.NPAR > IMAX_PARAMETERS) return false;
  return ColumnsOfRun(in, columns) && CovariateOfRun(in, columns) && SearchesStayInRange(in);
}

[[noreturn]] void PassedOverWrongly(const ScanPlace& at, double lh, double bound, double maximum) {
  std::fprintf(stderr,
               "lodscan: checking mode: the position %.17g of group %d, passed over, reaches %.17g (its bound "
               "%.17g, the scan's maximum %.17g)\n",
               at.scanpos, static_cast<int>(at.g), lh, bound, maximum);
  std::abort();
}

}  // namespace


namespace {

constexpr long double SLACK = 0x1p-40L;
constexpr std::size_t BLOCK_SCRATCH = std::size_t{16} << 20;  // a block's dense columns when not kept

// The 4-byte real next below a finite f (f - one unit in its last place, toward -infinity).
float NextBelow(float f) {
  if (f == 0.0f) return -std::numeric_limits<float>::denorm_min();
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  bits = f > 0.0f ? bits - 1 : bits + 1;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// A 4-byte real at or below x (the largest finite one for a finite x above the range).
float FloatDown(double x) {
  const float f = static_cast<float>(x);
  if (!(static_cast<double>(f) > x)) return f;
  return std::isfinite(f) ? NextBelow(f) : std::numeric_limits<float>::max();
}

// A 4-byte real at or above x (+infinity above the range).
float FloatUp(long double x) {
  const float f = static_cast<float>(x);
  if (!(static_cast<long double>(f) < x)) return f;
  return std::isfinite(f) ? -NextBelow(-f) : f;
}

// The positions' groups, their probabilities filled as the fits fill them. False when a
// position has no interval or the tables would pass the memory the plan may take.
bool FormGroups(const RunInputs& in, const std::vector<ScanPlace>& positions, PositionTables& plan,
                std::size_t& memory) {
  const int32_t n = IndividualsInTable(in);
  const std::size_t stride = static_cast<std::size_t>(n) + 1;
  // The individuals' groups of every position in one table (2 bytes per individual and
  // position, counted before the table is taken).
  memory += positions.size() * stride * sizeof(uint16_t);
  if (memory > PASS_OVER_MEMORY) return false;
  plan.groupOf = LargeTable<uint16_t>(positions.size() * stride);
  ScanGrouping grouping;
  std::vector<uint16_t> group;
  plan.groups.reserve(positions.size());
  for (std::size_t k = 0; k < positions.size(); ++k) {
    const ScanPlace& at = positions[k];
    std::vector<double> p;
    std::vector<int32_t> size;
    if (!GroupsAtScanPosition(in, at.g, at.scanpos, grouping, group, p, size)) return false;
    std::copy(group.begin(), group.end(), plan.groupOf.data() + k * stride);
    plan.groups.push_back(GroupsOfIndividuals(plan.GroupsOf(k), std::move(p), std::move(size), n, plan.columns));
    const PositionGroups& pos = plan.groups.back();
    memory += sizeof(PositionGroups) + pos.p.size() * (sizeof(double) + sizeof(int32_t)) + pos.q.size() * sizeof(float);
    if (memory > PASS_OVER_MEMORY) return false;
  }
  return true;
}

// The dense columns kept for the run when they fit DENSE_COLUMNS_MEMORY, else none; the
// blocks of a batch's product.
void FormDenseColumns(PositionTables& plan, int32_t n) {
  const std::size_t P = plan.groups.size();
  const std::size_t row = static_cast<std::size_t>(std::max(plan.varying, 1)) * static_cast<std::size_t>(n) *
                          sizeof(float);
  if (P * row <= DENSE_COLUMNS_MEMORY) {
    plan.dense = LargeTable<float>(P * row / sizeof(float));
    DenseColumns(plan.groups, plan.groupOf.data(), static_cast<std::size_t>(n) + 1, 0, P, n, plan.varying,
                 plan.dense.data());
    plan.blockPositions = static_cast<int64_t>(std::min<std::size_t>(P, 512));
  } else {
    plan.blockPositions = static_cast<int64_t>(std::max<std::size_t>(1, BLOCK_SCRATCH / row));
  }
}

// The threshold on `least` that passes a position over: its bound lies below `running`.
long double PassingLeast(double running, const PassOverPlan& plan) {
  return LeastBelowValue(running, plan.terms.chain) * (1.0L + SLACK);
}

// A bound on the exact value at a position from its `least` (for the checking mode).
double BoundOfLeast(float least, const PassOverPlan& plan) { return BoundFromBatchLeast(least, plan.terms); }

}  // namespace

const uint16_t* PositionTables::GroupsOf(std::size_t p) const {
  return groupOf.data() + p * (static_cast<std::size_t>(n) + 1);
}

int64_t PassOverPlan::Blocks() const {
  const int64_t P = static_cast<int64_t>(positions.size());
  return P == 0 ? 0 : (P + tables->blockPositions - 1) / tables->blockPositions;
}

std::shared_ptr<const PositionTables> MakePositionTables(const RunInputs& in, LikelihoodMode mode,
                                                         const std::vector<ScanPlace>& positions) {
  auto tables = std::make_shared<PositionTables>();
  if (!RunPremisesHold(in, mode, tables->columns) || !LoadMatrixProducts()) return nullptr;
  const int32_t n = IndividualsInTable(in);
  try {
    tables->n = n;
    int degrees[4];
    const int k = ColumnPowers(tables->columns, degrees);
    tables->varying = k > 0 ? k - (degrees[0] == 0 ? 1 : 0) : 0;
    // A batch's bounds take 4 bytes per position and permutation; two batches may be in hand.
    std::size_t memory = positions.size() * BOUND_BATCH * sizeof(float) * 2;
    if (n <= 0 || positions.empty() || memory > PASS_OVER_MEMORY) return nullptr;
    if (!FormGroups(in, positions, *tables, memory)) return nullptr;
    FormDenseColumns(*tables, n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return tables;
}

std::shared_ptr<const PassOverPlan> PlanOfValues(const RunInputs& in, std::shared_ptr<const PositionTables> tables,
                                                 std::vector<ScanPlace> positions, const double* values) {
  if (tables == nullptr || tables->n != IndividualsInTable(in) || tables->groups.size() != positions.size() ||
      !StartFeasibleEverywhere(in, values)) {
    return nullptr;
  }
  auto plan = std::make_shared<PassOverPlan>();
  try {
    if (in.NCOVAR == 0) {
      plan->terms = TermsOfTrait(tables->groups, tables->columns, values, tables->n);
    } else {
      // The covariate's values of the same individuals: a permutation moves them with the trait.
      std::vector<double> covariate(static_cast<std::size_t>(tables->n) + 1, 0.0);
      for (int32_t i = 1; i <= tables->n; ++i) covariate[static_cast<std::size_t>(i)] = in.Y[i][in.COVCOL[1]];
      plan->terms = TermsOfTraitAndCovariate(tables->groups, tables->columns, values, covariate.data(), tables->n);
    }
    plan->positions = std::move(positions);
    plan->tables = std::move(tables);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return plan;
}

std::shared_ptr<const PassOverPlan> PlanOfTrait(const RunInputs& in, std::shared_ptr<const PositionTables> tables,
                                                std::vector<ScanPlace> positions, int32_t trait) {
  if (trait < 1 || trait >= in.Y.cols()) return nullptr;
  try {
    const int32_t n = IndividualsInTable(in);
    std::vector<double> values(static_cast<std::size_t>(n) + 1, 0.0);
    for (int32_t i = 1; i <= n; ++i) values[static_cast<std::size_t>(i)] = in.Y[i][trait];
    return PlanOfValues(in, std::move(tables), std::move(positions), values.data());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::shared_ptr<const PassOverPlan> MakePassOverPlan(const RunInputs& in, LikelihoodMode mode,
                                                     std::vector<ScanPlace> positions, int32_t trait) {
  std::shared_ptr<const PositionTables> tables = MakePositionTables(in, mode, positions);
  return PlanOfTrait(in, std::move(tables), std::move(positions), trait);
}

float PassingThreshold(const PassOverPlan& plan, double value) { return FloatUp(PassingLeast(value, plan)); }

void StartBatch(const PassOverPlan& plan, const double* const* traits, int32_t count, BatchBounds& batch) {
  const std::size_t n = static_cast<std::size_t>(plan.terms.n);
  batch.count = count;
  batch.w.resize(n * static_cast<std::size_t>(count) * static_cast<std::size_t>(plan.terms.rhs));
  RightHandSide(plan.terms, traits, count, batch.w.data());
  batch.least.resize(plan.positions.size() * static_cast<std::size_t>(count));
}

void BoundsOfBlock(const PassOverPlan& plan, int64_t block, BatchBounds& batch, BlockScratch& scratch) {
  const PositionTables& tables = *plan.tables;
  const std::size_t P = plan.positions.size();
  const std::size_t first = static_cast<std::size_t>(block * tables.blockPositions);
  const std::size_t end = std::min(P, first + static_cast<std::size_t>(tables.blockPositions));
  if (first >= end) return;
  const int32_t n = plan.terms.n;
  const std::size_t row = static_cast<std::size_t>(plan.terms.varying) * static_cast<std::size_t>(n);
  const float* a;
  if (!tables.dense.empty()) {
    a = tables.dense.data() + first * row;
  } else {
    scratch.dense.resize((end - first) * row);
    DenseColumns(tables.groups, tables.groupOf.data(), static_cast<std::size_t>(n) + 1, first, end, n,
                 plan.terms.varying, scratch.dense.data());
    a = scratch.dense.data();
  }
  scratch.least.resize(P * static_cast<std::size_t>(batch.count));
  BatchLeast(plan.terms, a, first, end, batch.w.data(), batch.count, scratch.product, scratch.least.data(), P);
  for (int32_t b = 0; b < batch.count; ++b) {
    const std::size_t at = static_cast<std::size_t>(b) * P;
    for (std::size_t p = first; p < end; ++p) batch.least[at + p] = FloatDown(scratch.least[at + p]);
  }
}

void BoundsOfTraits(const std::vector<const PassOverPlan*>& plans, const std::vector<const double*>& traits,
                    std::vector<float>& least, BlockScratch& scratch) {
  const std::size_t count = plans.size();
  least.clear();
  if (count == 0) return;
  const PositionTables& tables = *plans[0]->tables;
  const TraitBoundTerms& first = plans[0]->terms;
  const std::size_t P = plans[0]->positions.size();
  const std::size_t n = static_cast<std::size_t>(first.n);
  const std::size_t rhs = static_cast<std::size_t>(first.rhs);
  std::vector<float> w(n * rhs * count);
  std::vector<const TraitBoundTerms*> terms(count);
  for (std::size_t b = 0; b < count; ++b) {
    terms[b] = &plans[b]->terms;
    const double* column[1] = {traits[b]};
    RightHandSide(*terms[b], column, 1, w.data() + b * rhs * n);
  }
  least.resize(P * count);
  scratch.least.resize(P * count);
  const std::size_t row = static_cast<std::size_t>(first.varying) * n;
  for (int64_t block = 0; block < plans[0]->Blocks(); ++block) {
    const std::size_t from = static_cast<std::size_t>(block * tables.blockPositions);
    const std::size_t end = std::min(P, from + static_cast<std::size_t>(tables.blockPositions));
    const float* a;
    if (!tables.dense.empty()) {
      a = tables.dense.data() + from * row;
    } else {
      scratch.dense.resize((end - from) * row);
      DenseColumns(tables.groups, tables.groupOf.data(), n + 1, from, end, first.n, first.varying,
                   scratch.dense.data());
      a = scratch.dense.data();
    }
    TraitsLeast(terms.data(), static_cast<int32_t>(count), a, from, end, w.data(), scratch.product,
                scratch.least.data(), P);
    for (std::size_t b = 0; b < count; ++b) {
      for (std::size_t p = from; p < end; ++p) least[b * P + p] = FloatDown(scratch.least[b * P + p]);
    }
  }
}

FitOutcome FitAtPlannedPosition(const RunInputs& in, const PassOverPlan& plan, std::size_t k, const double* trait,
                                const CarriedFit& from, FitState& fit) {
  const ScanPlace& at = plan.positions[k];
  return FitAtPosition(in, trait, at, plan.GroupsOf(k), plan.tables->groups[k].p, from, fit);
}

std::optional<RestOfScan> FitRestOfScan(const RunInputs& in, const PassOverPlan& plan, const double* trait,
                                        const float* least, const CarriedFit& from, double running, FitState& fit,
                                        std::optional<FunctionRef<double()>> reached) {
  const std::size_t count = plan.positions.size() - 1;
  if (reached) running = std::max(running, (*reached)());
  const bool checking = fit.mode == LikelihoodMode::Checked;
  std::vector<uint8_t> fitted(count, 0);
  int64_t fits = 0;
  // Fits position k; false when the fit met a stop or changed the parameter count.
  const auto fitAt = [&](std::size_t k) {
    const FitOutcome outcome = FitAtPlannedPosition(in, plan, k, trait, from, fit);
    fitted[k] = 1;
    ++fits;
    if (outcome.stop != FitStop::None || outcome.carried.NPAR != from.NPAR) return false;
    if (checking && outcome.LH > BoundOfLeast(least[k], plan)) {
      PassedOverWrongly(plan.positions[k], outcome.LH, BoundOfLeast(least[k], plan), running);
    }
    if (outcome.LH > running) running = outcome.LH;
    return true;
  };
  // A position is a candidate while its least is not above the threshold (a least that is
  // not a number never passes); candidates are fitted lowest least first (equal ones in scan
  // order), and each value that raises the maximum raises the threshold and lets more go.
  // With no value known yet, the lowest least is fitted first. The threshold is held as the
  // 4-byte real at or above it, so that a least above it lies above the threshold.
  const auto key = [&](std::size_t k) { return std::isnan(least[k]) ? -std::numeric_limits<float>::infinity() : least[k]; };
  float limit = FloatUp(PassingLeast(running, plan));
  std::vector<std::size_t> candidates;
  for (std::size_t k = 0; k < count; ++k) {
    if (running == -std::numeric_limits<double>::infinity() || !(least[k] > limit)) candidates.push_back(k);
  }
  while (!candidates.empty()) {
    std::size_t best = 0;
    for (std::size_t j = 1; j < candidates.size(); ++j) {
      if (key(candidates[j]) < key(candidates[best])) best = j;
    }
    const std::size_t k = candidates[best];
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(best));
    const double before = running;
    if (!fitAt(k)) return std::nullopt;
    if (running > before) {
      limit = FloatUp(PassingLeast(running, plan));
      std::erase_if(candidates, [&](std::size_t j) { return least[j] > limit; });
    }
  }
  if (checking) {
    for (std::size_t k = 0; k < count; ++k) {
      if (fitted[k]) continue;
      const FitOutcome outcome = FitAtPlannedPosition(in, plan, k, trait, from, fit);
      const double bound = BoundOfLeast(least[k], plan);
      if (outcome.stop != FitStop::None || outcome.carried.NPAR != from.NPAR || outcome.LH > bound ||
          outcome.LH > running) {
        PassedOverWrongly(plan.positions[k], outcome.LH, bound, running);
      }
    }
  }
  return RestOfScan{running, fits};
}

}  // namespace lodscan
