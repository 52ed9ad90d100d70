// The silent scans' passing over of positions whose fit provably cannot change the run
// (docs/position-bound.md gives the premises and the bound).
#include "run/pass_over.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <numeric>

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

// The start point of the scan fits is feasible at every position: the mapping accepts it,
// its variance is above 0, and its value, whatever the probabilities and the order of the
// trait values, lies far above the infeasible value (so no search starts infeasible and
// the parameter count never drops to 0).
bool StartFeasibleEverywhere(const RunInputs& in) {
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
  for (int32_t i = 1; i <= n; ++i) ymax = std::max(ymax, std::fabs(static_cast<long double>(in.Y[i][in.ITRAIT])));
  const long double residual = (ymax + coefficients) * 1.01L;
  const long double c = std::fabs(std::log10(1.0L / std::sqrt(v * TWO_PI_4BYTE)));
  const long double worst = static_cast<long double>(n) * (residual * residual * 0.5L / v + c + 1.0L) * 1.01L;
  return std::isfinite(worst) && worst < START_FLOOR;
}

bool PremisesHold(const RunInputs& in, LikelihoodMode mode, BoundColumns& columns) {
  if (mode == LikelihoodMode::Exact || in.NFIX != 0) return false;
  if (in.NPAR < VARIANCE || in.NPAR > IMAX_PARAMETERS) return false;
  if (in.ITRAIT < 1 || in.ITRAIT >= in.Y.cols()) return false;
  return ColumnsOfRun(in, columns) && SearchesStayInRange(in) && StartFeasibleEverywhere(in);
}

[[noreturn]] void PassedOverWrongly(const ScanPosition& at, double lh, double bound, double maximum) {
  std::fprintf(stderr,
               "lodscan: checking mode: the position %.17g of group %d, passed over, reaches %.17g (its bound "
               "%.17g, the scan's maximum %.17g)\n",
               at.scanpos, static_cast<int>(at.g), lh, bound, maximum);
  std::abort();
}

}  // namespace

std::shared_ptr<const PassOverPlan> MakePassOverPlan(const RunInputs& in, LikelihoodMode mode, const ScanPlan& scan) {
  auto plan = std::make_shared<PassOverPlan>();
  if (!PremisesHold(in, mode, plan->columns)) return nullptr;
  const int32_t n = IndividualsInTable(in);
  // The groups of each individual, the groups' probabilities, sizes and links to the
  // position before, and the moves (fewer than n / 4).
  const std::size_t individuals = static_cast<std::size_t>(n) + 1;
  const std::size_t perPosition = individuals * (2 * sizeof(uint16_t) + sizeof(double) + sizeof(int32_t)) +
                                  (individuals / 4 + 1) * sizeof(GroupMove) + sizeof(PositionGroups);
  try {
    plan->positions = scan.positions;
    if (plan->positions.empty() || perPosition * plan->positions.size() > PASS_OVER_MEMORY) return nullptr;
    const std::unique_ptr<FitState> fit = NewFitState(in, LikelihoodMode::Exact);
    plan->groups.reserve(plan->positions.size());
    for (const ScanPosition& at : plan->positions) {
      PlaceGeneSlots(in, at.g, at.scanpos, fit->slots);
      if (!FillQtlProbabilities(in, *fit)) return nullptr;
      plan->groups.push_back(GroupsAtPosition(fit->PQ[NSLOT], n, plan->columns));
      if (plan->groups.size() > 1) LinkToPrevious(plan->groups[plan->groups.size() - 2], plan->groups.back(), n);
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return plan;
}

std::optional<double> FitRestOfScan(const RunInputs& in, const PassOverPlan& plan, const double* trait,
                                    const CarriedFit& from, double running, FitState& fit,
                                    std::optional<FunctionRef<double()>> reached) {
  const int32_t n = IndividualsInTable(in);
  const std::size_t count = plan.positions.size() - 1;
  TraitSums sums = SumsOfTrait(trait, n);
  std::vector<double> bound(count);
  PositionBounds(plan.groups, count, plan.columns, trait, n, sums, bound.data());
  if (reached) running = std::max(running, (*reached)());
  // A heap of the positions by descending bound (equal bounds in scan order): only the few
  // positions fitted are taken from it, so the others are never sorted.
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto below = [&](std::size_t a, std::size_t b) { return bound[a] < bound[b] || (bound[a] == bound[b] && a > b); };
  std::make_heap(order.begin(), order.end(), below);
  const bool checking = fit.mode == LikelihoodMode::Checked;
  auto left = order.end();  // order[begin, left) is the heap of positions not yet fitted
  while (left != order.begin()) {
    const std::size_t k = order.front();
    // Equal to the maximum could still matter: only a bound below it lets a position go.
    if (bound[k] < running) break;
    std::pop_heap(order.begin(), left, below);
    --left;
    const FitOutcome outcome = FitAtPosition(in, trait, plan.positions[k].g, plan.positions[k].scanpos, from, fit);
    if (outcome.stop != FitStop::None || outcome.carried.NPAR != from.NPAR) return std::nullopt;
    if (checking && outcome.LH > bound[k]) PassedOverWrongly(plan.positions[k], outcome.LH, bound[k], running);
    if (outcome.LH > running) running = outcome.LH;
  }
  if (checking) {
    for (auto j = order.begin(); j != left; ++j) {
      const std::size_t k = *j;
      const FitOutcome outcome = FitAtPosition(in, trait, plan.positions[k].g, plan.positions[k].scanpos, from, fit);
      if (outcome.stop != FitStop::None || outcome.carried.NPAR != from.NPAR || outcome.LH > bound[k] ||
          outcome.LH > running) {
        PassedOverWrongly(plan.positions[k], outcome.LH, bound[k], running);
      }
    }
  }
  return running;
}

}  // namespace lodscan
