// Bounded pattern search: exploratory moves, pattern move, line search, gain and step tests.
#include "optimize/maximize.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/infeasible.h"
#include "core/limits.h"

namespace lodscan {

namespace {

constexpr double ABSTOL = 9.999999974752427E-07;     // 1.0E-6 as a 4-byte real, widened
constexpr double BMARGIN = 9.99999983775159E-18;     // 1.0E-17 as a 4-byte real, widened
constexpr double FINFEAS = LOGLIK_INFEASIBLE;  // values at or below it are infeasible
constexpr double FNONE = MAP_INFEASIBLE;       // no value yet
constexpr int LINE_SEARCH_TRIALS = 10;

// Arithmetic carries 64-bit mantissas; a value is rounded to 8 bytes where it is stored.
// A value or step beyond the range of 8-byte reals is a floating-point overflow: it ends
// the search at once.
using Wide = long double;
struct OverflowInSearch {};
inline double Stored(Wide v) {
  const double stored = static_cast<double>(v);
  if (!std::isfinite(stored)) throw OverflowInSearch{};
  return stored;
}

// A value of the objective as the search holds it: exact when its bound is 0, else known
// to within the bound. `point` names the search's copy of the parameter values it was
// evaluated at (before the ties), so that its exact value can be made when a comparison
// needs it; -1 for a constant.
struct Value {
  double v;
  double bound;
  int point;
};

Value Constant(double v) { return {v, 0.0, -1}; }

// The search holds at most three values (FBASE, FTRY, FCYCLE) and makes a fourth, so four
// copies of the parameter values are enough.
constexpr int POINTS = 4;

// The working state of one call.
struct Search {
  int32_t n;
  double contract;
  double reltol;
  const SearchSpace& space;
  ParameterPoint& p;
  Objective objective;
  ExactObjective exact;
  std::optional<ExactAhead> ahead;
  double xbase[IMAX_PARAMETERS + 1];
  Value fbase;
  Value ftry;
  Value fcycle;
  bool halve;
  int64_t nfree;
  SearchCounts counts;
  double points[POINTS][IMAX_PARAMETERS + 1];
};

constexpr long double V64 = 0x1p-64L;
constexpr long double MARGIN = 1.0L + 0x1p-20L;

// A copy that neither FBASE nor FCYCLE holds (FTRY is the value being replaced). Parameters
// beyond NPAR never change during a search: every copy has them from the start.
int FreePoint(const Search& s) {
  for (int k = 0; k < POINTS; ++k) {
    if (k != s.fbase.point && k != s.fcycle.point) return k;
  }
  return 0;
}

Value Evaluate(Search& s) {
  const int k = FreePoint(s);
  std::memcpy(s.points[k] + 1, s.p.X + 1, sizeof(double) * static_cast<std::size_t>(s.n));
  const JudgedValue judged = s.objective(s.p);
  ++s.counts.evaluations;
  return {judged.value, judged.bound, k};
}

void MakeExact(Search& s, Value& a) {
  if (a.bound == 0.0) return;
  a.v = s.exact(s.points[a.point]);
  a.bound = 0.0;
  ++s.counts.exactValues;
}

// Two evaluations at the same parameter values have the same exact value.
bool SamePoint(const Search& s, const Value& a, const Value& b) {
  if (a.point < 0 || b.point < 0) return false;
  return a.point == b.point ||
         std::memcmp(s.points[a.point] + 1, s.points[b.point] + 1, sizeof(double) * static_cast<std::size_t>(s.n)) == 0;
}

// Whether a > b needs the exact values: a bound is in play and the intervals overlap.
bool NeedsExact(const Search& s, const Value& a, const Value& b) {
  if (a.bound == 0.0 && b.bound == 0.0) return false;
  if (SamePoint(s, a, b)) return false;
  const long double diff = static_cast<long double>(a.v) - b.v;
  const long double margin = (static_cast<long double>(a.bound) + b.bound) * MARGIN;
  return !(diff > margin) && !(diff < -margin);
}

// a > b for the exact values: decided from the bounds when the intervals lie apart, else
// from the exact values.
bool Greater(Search& s, Value& a, Value& b) {
  if (a.bound != 0.0 || b.bound != 0.0) {
    ++s.counts.boundedComparisons;
    if (SamePoint(s, a, b)) return false;
    const long double diff = static_cast<long double>(a.v) - b.v;
    const long double margin = (static_cast<long double>(a.bound) + b.bound) * MARGIN;
    if (diff > margin) return true;
    if (diff < -margin) return false;
    MakeExact(s, a);
    MakeExact(s, b);
  }
  return a.v > b.v;
}

bool Above(Search& s, Value& a, double threshold) {
  Value t = Constant(threshold);
  return Greater(s, a, t);
}

// One parameter's exploratory move: a trial at X - STEP; on failure the step is reversed
// and halved and a trial made at X + STEP; after a second failure X is back where it was.
void ExploreParameter(Search& s, int32_t i) {
  if (s.halve) s.p.STEP[i] = Stored(static_cast<Wide>(s.p.STEP[i]) * 0.5L);
  s.p.X[i] = Stored(static_cast<Wide>(s.p.X[i]) - s.p.STEP[i]);
  for (int failures = 0;;) {
    s.ftry = Evaluate(s);
    if (Greater(s, s.ftry, s.fbase)) {
      s.p.STEP[i] = Stored(static_cast<Wide>(s.p.STEP[i]) * 1.5L);
      s.fbase = s.ftry;
      return;
    }
    s.p.X[i] = Stored(static_cast<Wide>(s.p.X[i]) + 2.0L * s.p.STEP[i]);
    if (++failures == 2) return;
    s.p.STEP[i] = Stored(static_cast<Wide>(s.p.STEP[i]) * -0.5L);
  }
}

// A parameter's FREE flag is read when its turn comes: an evaluation may have cleared it.
void ExploratoryMoves(Search& s) {
  for (int32_t i = 1; i <= s.n; ++i) {
    if (s.space.FREE[i] != 0) ExploreParameter(s, i);
  }
}

// Extrapolates from the base to the explored point; a target at or beyond the bound in
// the direction of the move is put just inside that bound.
void PatternMove(Search& s) {
  for (int32_t i = 1; i <= s.n; ++i) {
    if (s.space.FREE[i] == 0) continue;
    const double x = s.p.X[i];
    double xpat = Stored(2.0L * x - s.xbase[i]);
    if (x > s.xbase[i] && xpat >= s.space.GR[i]) {
      xpat = Stored(static_cast<Wide>(s.space.GR[i]) - BMARGIN);
    } else if (x < s.xbase[i] && xpat <= s.space.GL[i]) {
      xpat = Stored(static_cast<Wide>(s.space.GL[i]) + BMARGIN);
    }
    s.xbase[i] = x;
    s.p.X[i] = xpat;
  }
}

void ContractTowardBase(Search& s) {
  const Wide keep = 1.0L - s.contract;
  for (int32_t i = 1; i <= s.n; ++i) {
    if (s.space.FREE[i] == 0) continue;
    s.p.X[i] = Stored(keep * s.xbase[i] + static_cast<Wide>(s.contract) * s.p.X[i]);
  }
}

// The point x contracted toward the base, as ContractTowardBase makes it; false when a value
// would leave the range of 8-byte reals.
bool Contracted(const Search& s, double* x) {
  const Wide keep = 1.0L - s.contract;
  for (int32_t i = 1; i <= s.n; ++i) {
    if (s.space.FREE[i] == 0) continue;
    const double next = static_cast<double>(keep * s.xbase[i] + static_cast<Wide>(s.contract) * x[i]);
    if (!std::isfinite(next)) return false;
    x[i] = next;
  }
  return true;
}

// A comparison of a line search that needs the exact values: FBASE's (when it has none yet),
// the trial's and those of the points the next contractions would try are named together.
void NameAhead(Search& s, int trial) {
  const double* xs[EXACT_AHEAD + 1];
  int32_t count = 0;
  if (s.fbase.bound != 0.0 && s.fbase.point >= 0) xs[count++] = s.points[s.fbase.point];
  double next[EXACT_AHEAD][IMAX_PARAMETERS + 1];
  xs[count++] = s.points[s.ftry.point];
  // The contractions start from X as the evaluation left it (ties applied), as
  // ContractTowardBase does; a point named wrongly only costs its making.
  const double* from = s.p.X;
  for (int k = 0; k + 1 < EXACT_AHEAD && trial + k < LINE_SEARCH_TRIALS; ++k) {
    std::memcpy(next[k], from, sizeof next[k]);
    if (!Contracted(s, next[k])) break;
    xs[count++] = next[k];
    from = next[k];
  }
  (*s.ahead)(xs, count);
}

// Pulls the pattern point back toward the base until it improves on FBASE; true on success.
// After ten failures the steps are to be halved, and the point contracted ten times is
// evaluated and kept whatever its value.
bool LineSearch(Search& s) {
  for (int trial = 1; trial <= LINE_SEARCH_TRIALS; ++trial) {
    s.ftry = Evaluate(s);
    if (s.ahead && NeedsExact(s, s.ftry, s.fbase)) NameAhead(s, trial);
    if (Greater(s, s.ftry, s.fbase)) return true;
    ContractTowardBase(s);
  }
  s.halve = true;
  s.ftry = Evaluate(s);
  return false;
}

// The cycle as a whole gained less than epsgain: FTRY - EPSGAIN - FCYCLE, formed from left
// to right with 64-bit mantissas, is below 0. Decided from the bounds when the fast values
// put the difference clearly on one side (beyond the bounds and the difference's roundings).
bool GainTooSmall(Search& s, double epsgain) {
  Value& t = s.ftry;
  Value& c = s.fcycle;
  if (t.bound != 0.0 || c.bound != 0.0) {
    ++s.counts.boundedComparisons;
    const long double g = static_cast<Wide>(t.v) - epsgain - c.v;
    const long double margin = (static_cast<long double>(t.bound) + c.bound) * MARGIN +
                               4.0L * V64 * (std::fabs(static_cast<long double>(t.v)) + epsgain + std::fabs(c.v) + t.bound + c.bound);
    if (g < -margin) return true;
    if (g > margin) return false;
    MakeExact(s, t);
    MakeExact(s, c);
  }
  return static_cast<Wide>(t.v) - epsgain - c.v < 0.0L;
}

// Every free parameter's step is small, relative to its value or absolutely. A FREE flag
// above 1 weighs more in NFREE than in the count, so such a search never passes.
bool StepsConverged(const Search& s) {
  int64_t nconv = 0;
  for (int32_t i = 1; i <= s.n; ++i) {
    if (s.space.FREE[i] == 0) continue;
    const double step = std::fabs(s.p.STEP[i]);
    if (step <= std::fabs(static_cast<Wide>(s.p.X[i]) * s.reltol) || step < ABSTOL) ++nconv;
  }
  return nconv >= s.nfree;
}

void CountCycle(ParameterPoint& p) {
  if (p.ITER < INT32_MAX) ++p.ITER;
}

// The finish: back to the base when the last value is not above FNONE.
void Finish(Search& s) {
  if (!Above(s, s.ftry, FNONE)) {
    for (int32_t i = 1; i <= s.n; ++i) s.p.X[i] = s.xbase[i];
  }
  CountCycle(s.p);
}

// Runs the cycles from the entry evaluation to the end of the search.
SearchEnd RunCycles(Search& s, double epsgain, int32_t maxcycle) {
  s.fbase = Evaluate(s);
  if (!Above(s, s.fbase, FINFEAS)) return SearchEnd::InfeasibleStart;
  for (;;) {
    ExploratoryMoves(s);
    PatternMove(s);
    bool done = false;
    if (LineSearch(s)) {
      s.halve = false;
      done = GainTooSmall(s, epsgain);
    }
    if (done || StepsConverged(s)) {
      Finish(s);
      return SearchEnd::Finished;
    }
    CountCycle(s.p);
    if (s.p.ITER > maxcycle) return SearchEnd::CycleLimit;
    if (Above(s, s.ftry, FINFEAS)) s.fbase = s.ftry;
    s.fcycle = s.fbase;
  }
}

}  // namespace

SearchResult Maximize(const SearchSettings& settings, const SearchSpace& space, ParameterPoint& point,
                      Objective objective, ExactObjective exact, std::optional<ExactAhead> ahead) {
  const int32_t npar = space.NPAR;
  if (npar <= 0) return {SearchEnd::NoParameters, npar, {}};
  if (npar > IMAX_PARAMETERS) return {SearchEnd::TooMany, -npar, {}};
  Search s{npar,  settings.CONTRACT, settings.RELTOL, space, point, objective, exact, ahead, {}, Constant(0.0),
           Constant(0.0), Constant(FNONE), false, space.NFREE, {}, {}};
  for (int32_t i = 1; i <= s.n; ++i) s.xbase[i] = point.X[i];
  for (auto& copy : s.points) std::memcpy(copy, point.X, sizeof copy);
  try {
    const SearchEnd end = RunCycles(s, settings.EPSGAIN, settings.MAXCYCLE);
    return {end, end == SearchEnd::InfeasibleStart ? 0 : npar, s.counts};
  } catch (const OverflowInSearch&) {
    return {SearchEnd::Overflow, npar, s.counts};
  }
}

}  // namespace lodscan
