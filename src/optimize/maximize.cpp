// Bounded pattern search: exploratory moves, pattern move, line search, gain and step tests.
#include "optimize/maximize.h"

#include <cmath>
#include <cstdint>

#include "run/run_end.h"
#include "run/run_state.h"

namespace lodscan {

namespace {

constexpr double ABSTOL = 9.999999974752427E-07;     // 1.0E-6 as a 4-byte real, widened
constexpr double BMARGIN = 9.99999983775159E-18;     // 1.0E-17 as a 4-byte real, widened
constexpr double FINFEAS = -99999998430674944.0;     // -1.0E17 as a 4-byte real, widened
constexpr double FNONE = -999999984306749440.0;      // -1.0E18 as a 4-byte real, widened
constexpr int LINE_SEARCH_TRIALS = 10;

// Arithmetic carries 64-bit mantissas; a value is rounded to 8 bytes where it is stored.
// A value or step beyond the range of 8-byte reals is a floating-point overflow.
using Wide = long double;
inline double Stored(Wide v) {
  const double stored = static_cast<double>(v);
  if (!std::isfinite(stored)) MathError("overflow in the search: a parameter value or step beyond 8-byte reals");
  return stored;
}

// The working state of one call.
struct Search {
  int32_t n;
  double contract;
  double reltol;
  Objective objective;
  double xbase[IMAX_PARAMETERS + 1];
  double fbase;
  double ftry;
  double fcycle;
  bool halve;
  int64_t nfree;
};

// One parameter's exploratory move: a trial at X - STEP; on failure the step is reversed
// and halved and a trial made at X + STEP; after a second failure X is back where it was.
void ExploreParameter(Search& s, int32_t i) {
  if (s.halve) RS.STEP[i] = Stored(static_cast<Wide>(RS.STEP[i]) * 0.5L);
  RS.X[i] = Stored(static_cast<Wide>(RS.X[i]) - RS.STEP[i]);
  for (int failures = 0;;) {
    s.objective(s.ftry);
    if (s.ftry > s.fbase) {
      RS.STEP[i] = Stored(static_cast<Wide>(RS.STEP[i]) * 1.5L);
      s.fbase = s.ftry;
      return;
    }
    RS.X[i] = Stored(static_cast<Wide>(RS.X[i]) + 2.0L * RS.STEP[i]);
    if (++failures == 2) return;
    RS.STEP[i] = Stored(static_cast<Wide>(RS.STEP[i]) * -0.5L);
  }
}

// A parameter's FREE flag is read when its turn comes: an evaluation may have cleared it.
void ExploratoryMoves(Search& s) {
  for (int32_t i = 1; i <= s.n; ++i) {
    if (RS.FREE[i] != 0) ExploreParameter(s, i);
  }
}

// Extrapolates from the base to the explored point; a target at or beyond the bound in
// the direction of the move is put just inside that bound.
void PatternMove(Search& s) {
  for (int32_t i = 1; i <= s.n; ++i) {
    if (RS.FREE[i] == 0) continue;
    const double x = RS.X[i];
    double xpat = Stored(2.0L * x - s.xbase[i]);
    if (x > s.xbase[i] && xpat >= RS.GR[i]) {
      xpat = Stored(static_cast<Wide>(RS.GR[i]) - BMARGIN);
    } else if (x < s.xbase[i] && xpat <= RS.GL[i]) {
      xpat = Stored(static_cast<Wide>(RS.GL[i]) + BMARGIN);
    }
    s.xbase[i] = x;
    RS.X[i] = xpat;
  }
}

void ContractTowardBase(Search& s) {
  const Wide keep = 1.0L - s.contract;
  for (int32_t i = 1; i <= s.n; ++i) {
    if (RS.FREE[i] == 0) continue;
    RS.X[i] = Stored(keep * s.xbase[i] + static_cast<Wide>(s.contract) * RS.X[i]);
  }
}

// Pulls the pattern point back toward the base until it improves on FBASE; true on success.
// After ten failures the steps are to be halved, and the point contracted ten times is
// evaluated and kept whatever its value.
bool LineSearch(Search& s) {
  for (int trial = 1; trial <= LINE_SEARCH_TRIALS; ++trial) {
    s.objective(s.ftry);
    if (s.ftry > s.fbase) return true;
    ContractTowardBase(s);
  }
  s.halve = true;
  s.objective(s.ftry);
  return false;
}

// The cycle as a whole gained less than epsgain.
bool GainTooSmall(const Search& s, double epsgain) {
  return static_cast<Wide>(s.ftry) - epsgain - s.fcycle < 0.0L;
}

// Every free parameter's step is small, relative to its value or absolutely. A FREE flag
// above 1 weighs more in NFREE than in the count, so such a search never passes.
bool StepsConverged(const Search& s) {
  int64_t nconv = 0;
  for (int32_t i = 1; i <= s.n; ++i) {
    if (RS.FREE[i] == 0) continue;
    const double step = std::fabs(RS.STEP[i]);
    if (step <= std::fabs(static_cast<Wide>(RS.X[i]) * s.reltol) || step < ABSTOL) ++nconv;
  }
  return nconv >= s.nfree;
}

void CountCycle() {
  if (RS.ITER < INT32_MAX) ++RS.ITER;
}

// The finish: back to the base when the last value is not above FNONE.
void Finish(const Search& s) {
  if (!(s.ftry > FNONE)) {
    for (int32_t i = 1; i <= s.n; ++i) RS.X[i] = s.xbase[i];
  }
  CountCycle();
}

// Runs the cycles; false when the start value is infeasible.
bool RunCycles(Search& s, double epsgain, int32_t maxcycle) {
  s.objective(s.fbase);
  if (!(s.fbase > FINFEAS)) return false;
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
      return true;
    }
    CountCycle();
    if (RS.ITER > maxcycle) return true;
    if (s.ftry > FINFEAS) s.fbase = s.ftry;
    s.fcycle = s.fbase;
  }
}

}  // namespace

void Maximize(int32_t& npar, double epsgain, double contract, double reltol, int32_t maxcycle,
              Objective objective) {
  if (npar <= 0) return;
  if (npar > IMAX_PARAMETERS) {
    npar = -npar;
    return;
  }
  Search s{};
  s.n = npar;
  s.contract = contract;
  s.reltol = reltol;
  s.objective = objective;
  s.fcycle = FNONE;
  s.halve = false;
  for (int32_t i = 1; i <= s.n; ++i) {
    s.nfree += RS.FREE[i];
    s.xbase[i] = RS.X[i];
  }
  if (!RunCycles(s, epsgain, maxcycle)) npar = 0;
}

}  // namespace lodscan
