// An upper bound on the log10 likelihood at one scan position, from least squares over the
// groups of individuals with the same probability (docs/position-bound.md derives it).
#include "model/position_bound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <unordered_map>
#include <utility>

#include "model/normal_density.h"

namespace lodscan {

namespace {

constexpr long double V64 = 0x1p-64L;  // unit roundoff with a 64-bit mantissa
constexpr long double U53 = 0x1p-53L;  // unit roundoff of an 8-byte real
constexpr long double ETA = 0x1p-23L;  // expected values' distance from the columns, per unit of coefficients
constexpr long double SLACK = 0x1p-40L;
constexpr double NO_BOUND = std::numeric_limits<double>::infinity();

// C of group sums formed afresh: each group's sum rounds at most n_g + 3 times.
long double FreshRoundings(int32_t n) { return static_cast<long double>(n) + 3.0L; }

int ColumnsOf(const BoundColumns& columns, int* degrees) {
  int k = 0;
  for (int d = 0; d < 4; ++d) {
    if (columns.degree[d]) degrees[k++] = d;
  }
  return k;
}

// The columns' values for probability p: 1, p, p*p, p*p*p, each product rounded to a 64-bit
// mantissa. The bound is taken over the span of exactly these numbers.
void ColumnValues(double p, const int* degrees, int k, long double* x) {
  const long double p1 = p;
  const long double p2 = p1 * p1;
  const long double p3 = p2 * p1;
  const long double powers[4] = {1.0L, p1, p2, p3};
  for (int j = 0; j < k; ++j) x[j] = powers[degrees[j]];
}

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

// A proven lower bound on the smallest eigenvalue of the real M (within errM of the
// computed one): B = T M T^T is near the identity; Gershgorin's discs of B, widened by the
// rounding of B and by errM carried through T, bound B's eigenvalues from below, and
// x^T M x >= lambda_min(B) |x|^2 / |T|^2 with |T|_2 <= |T|_F. 0 when nothing positive is proven.
long double SmallestEigenvalueBound(const PositionGroups& pos) {
  const int k = pos.k;
  long double T[4][4]{};
  InverseOfFactor(pos.L, k, T);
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
  long double frobenius = 0.0L;
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < k; ++j) frobenius += T[i][j] * T[i][j];
  }
  if (!(lowest > 0.0L) || !(frobenius > 0.0L) || !std::isfinite(frobenius)) return 0.0L;
  return lowest * (1.0L - SLACK) / (frobenius * (1.0L + SLACK));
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

}  // namespace

PositionGroups GroupsAtPosition(const double* prob, int32_t n, const BoundColumns& columns) {
  PositionGroups pos;
  int degrees[4];
  pos.k = ColumnsOf(columns, degrees);
  if (n <= 0 || n > 65535 || pos.k == 0) return pos;
  pos.group.assign(static_cast<std::size_t>(n) + 1, 0);
  std::unordered_map<uint64_t, uint16_t> index;
  for (int32_t i = 1; i <= n; ++i) {
    uint64_t bits;
    std::memcpy(&bits, &prob[i], sizeof bits);
    const auto [it, added] = index.emplace(bits, static_cast<uint16_t>(pos.p.size()));
    if (added) {
      pos.p.push_back(prob[i]);
      pos.size.push_back(0);
    }
    pos.group[i] = it->second;
    ++pos.size[it->second];
  }
  pos.roundings = FreshRoundings(n);
  FormMomentMatrix(pos, degrees);
  if (Cholesky(pos.M, pos.k, pos.L)) pos.mu = SmallestEigenvalueBound(pos);
  if (pos.mu > 0.0L) {
    for (int i = 0; i < pos.k; ++i) pos.inverseDiagonal[i] = 1.0L / pos.L[i][i];
    pos.inverseMu = 1.0L / pos.mu;
    pos.inverseRootMu = 1.0L / std::sqrt(pos.mu);
  }
  return pos;
}

TraitSums SumsOfTrait(const double* trait, int32_t n) {
  TraitSums sums;
  for (int32_t i = 1; i <= n; ++i) {
    const long double y = trait[i];
    sums.squares += y * y;
    sums.sizes += std::fabs(y);
  }
  return sums;
}

namespace {

// An upper bound on the largest share of the trait's sum of squares that the columns can
// take, |P y|^2 = b^T M^-1 b with b = X^T y, from an approximate solution beta of M beta = b:
// b^T M^-1 b = q + r^T M^-1 r <= q + |r|^2 / mu with q = 2 beta.b - beta.M beta, r = b - M beta;
// the computed b lies within eb of the real one, which adds |eb| / sqrt(mu) to the root.
// b = sum_g S_g x_g with the column values of ColumnValues. Columns among 1 and p (a
// model without pairs) take the same products without forming the higher powers.
void FormB(const PositionGroups& pos, const int* degrees, int k, const double* S, long double* b) {
  const std::size_t G = pos.p.size();
  if (degrees[k - 1] <= 1) {
    long double b0 = 0.0L, b1 = 0.0L;
    for (std::size_t g = 0; g < G; ++g) {
      const long double s = S[g];
      b0 += s;
      b1 += s * static_cast<long double>(pos.p[g]);
    }
    for (int j = 0; j < k; ++j) b[j] = degrees[j] == 0 ? b0 : b1;
    return;
  }
  for (std::size_t g = 0; g < G; ++g) {
    long double x[4];
    ColumnValues(pos.p[g], degrees, k, x);
    for (int j = 0; j < k; ++j) b[j] += static_cast<long double>(S[g]) * x[j];
  }
}

// `roundings` is C of the group sums (their errors total at most C u sum|y|).
long double ProjectionBound(const PositionGroups& pos, const int* degrees, const TraitSums& sums,
                            long double roundings, long double rootK) {
  const int k = pos.k;
  long double b[4] = {0.0L, 0.0L, 0.0L, 0.0L};
  FormB(pos, degrees, k, sums.groupSums.data(), b);
  // beta by the Cholesky factor.
  long double z[4], beta[4];
  for (int i = 0; i < k; ++i) {
    long double s = b[i];
    for (int l = 0; l < i; ++l) s -= pos.L[i][l] * z[l];
    z[i] = s * pos.inverseDiagonal[i];
  }
  for (int i = k - 1; i >= 0; --i) {
    long double s = z[i];
    for (int l = i + 1; l < k; ++l) s -= pos.L[l][i] * beta[l];
    beta[i] = s * pos.inverseDiagonal[i];
  }
  const long double gammaK = (2 * k + 4) * V64 * 1.01L;
  long double q = 0.0L, eq = 0.0L, r2 = 0.0L;
  for (int i = 0; i < k; ++i) {
    long double mb = 0.0L, emb = 0.0L, amb = 0.0L;
    for (int l = 0; l < k; ++l) {
      mb += pos.M[i][l] * beta[l];
      amb += std::fabs(pos.M[i][l] * beta[l]);
      emb += pos.errM[i][l] * std::fabs(beta[l]);
    }
    emb += gammaK * amb;
    const long double r = b[i] - mb;
    const long double rUp = std::fabs(r) * (1.0L + 2.0L * V64) + emb;
    r2 += rUp * rUp;
    q += 2.0L * beta[i] * b[i] - beta[i] * mb;
    eq += std::fabs(beta[i]) * emb + gammaK * (2.0L * std::fabs(beta[i] * b[i]) + std::fabs(beta[i] * mb));
  }
  // Dividing by mu or sqrt(mu) through their computed inverses rounds twice (4 v at most):
  // far within SLACK.
  const long double quad = std::max(0.0L, q + eq + r2 * (1.0L + SLACK) * pos.inverseMu);
  // Each b_j takes the group sums (errors totalling C u of the sizes' sum), then G products
  // in 64-bit arithmetic: within (C + G + 1) u of the sizes' sum (every column value lies in
  // [0, 1]). Summed afresh, C = n + 3.
  const long double eb = (roundings + static_cast<long double>(pos.p.size()) + 1.0L) * U53 * 1.01L * sums.sizes * rootK;
  const long double root = std::sqrt(quad) * (1.0L + 2.0L * V64) + eb * pos.inverseRootMu * (1.0L + SLACK);
  return root * root * (1.0L + SLACK);
}

// The largest value over the variance of -(1 - D) kappa SSR / (2V) + n (1 +- D) log10(C(V)),
// the exact evaluation's value with its roundings carried as the relative D (the larger
// sign of both), and the margin of this formula's own roundings. With a = 1 +- D and
// g = log10((1 - D) SSR K' / n), the value -(n/2) a (kappa + g - log10 a) is at most
// -(n/2) a (kappa + g) + (n/2) a kappa D for a = 1 + D (log10 a <= kappa D) and at most
// -(n/2) a (kappa + g) for a = 1 - D (log10 a < 0): one logarithm for both.
// What the bounds of one trait share: the columns' powers and, from n, the constants of
// the formulas below (the order of their roundings is within SLACK, like the rest).
struct SharedTerms {
  int degrees[4];
  long double nn;
  long double D;           // the exact evaluation's roundings, relative
  long double logScale;    // (1 - D) K' / n
  long double squares;     // sum y^2, lowered by its own rounding
  long double eta;         // the expected values' distance from the columns' span
  long double rootK;       // sqrt(k)
};

SharedTerms TermsOf(const BoundColumns& columns, const TraitSums& sums, int32_t n) {
  SharedTerms t{};
  const int k = ColumnsOf(columns, t.degrees);
  t.nn = n;
  t.D = (t.nn + 8.0L) * 0x1p-51L;
  t.logScale = (1.0L - t.D) * static_cast<long double>(TWO_PI_4BYTE) / t.nn;
  t.squares = sums.squares * (1.0L - (t.nn + 2.0L) * V64 * 1.01L);
  t.eta = std::sqrt(t.nn) * ETA * columns.coefficientBound * (1.0L + SLACK);
  t.rootK = std::sqrt(static_cast<long double>(k));
  return t;
}

double LargestOverVariance(long double ssr, const SharedTerms& t) {
  const long double nn = t.nn;
  const long double D = t.D;
  const long double kappa = std::numbers::log10e_v<long double>;
  const long double lg = std::log10(ssr * t.logScale);
  long double best = -std::numeric_limits<long double>::infinity();
  long double size = 0.0L;
  for (const long double s : {1.0L, -1.0L}) {
    const long double a = 1.0L + s * D;
    const long double widen = s > 0.0L ? (nn / 2.0L) * a * kappa * D : 0.0L;
    best = std::max(best, -(nn / 2.0L) * a * (kappa + lg) + widen);
    size = std::max(size, (nn / 2.0L) * a * (kappa + std::fabs(lg) + kappa * D));
  }
  const long double bound = best + SLACK * (std::fabs(best) + size) + nn * U53 + nn * 0x1p-900L;
  if (!std::isfinite(bound)) return NO_BOUND;
  // Rounded to an 8-byte real: the slack above is far larger than that rounding.
  return static_cast<double>(bound);
}

// The groups' sums of the trait in four interleaved tables (individual i adds to table
// i mod 4), so that consecutive individuals of one group do not wait on each other; the
// tables are added at the end. A group's sum thus rounds at most n_g + 3 times.
void SumGroups(const PositionGroups& pos, const double* trait, int32_t n, TraitSums& sums) {
  const std::size_t G = pos.p.size();
  sums.groupSums.assign(4 * G, 0.0);
  double* t[4] = {sums.groupSums.data(), sums.groupSums.data() + G, sums.groupSums.data() + 2 * G,
                  sums.groupSums.data() + 3 * G};
  const uint16_t* group = pos.group.data();
  int32_t i = 1;
  for (; i + 3 <= n; i += 4) {
    t[0][group[i]] += trait[i];
    t[1][group[i + 1]] += trait[i + 1];
    t[2][group[i + 2]] += trait[i + 2];
    t[3][group[i + 3]] += trait[i + 3];
  }
  for (; i <= n; ++i) t[0][group[i]] += trait[i];
  for (std::size_t g = 0; g < G; ++g) t[0][g] = (t[0][g] + t[1][g]) + (t[2][g] + t[3][g]);
}

// The groups' sums at `here` from those of the position before (in sums.groupSums, which
// then become sums.previousSums): every intermediate value is, in real arithmetic, a sum of
// distinct individuals' values, so each of the G + 2 moves' operations rounds by at most
// u (sum|y| + the errors so far); C counts them.
void CarryGroupSums(const PositionGroups& here, const double* trait, TraitSums& sums) {
  std::swap(sums.groupSums, sums.previousSums);
  sums.groupSums.assign(here.p.size(), 0.0);
  double* next = sums.groupSums.data();
  const double* before = sums.previousSums.data();
  for (std::size_t g = 0; g < here.into.size(); ++g) next[here.into[g]] += before[g];
  for (const GroupMove& move : here.moves) {
    next[move.from] -= trait[move.ind];
    next[move.to] += trait[move.ind];
  }
}

bool HasGroups(const PositionGroups& pos, int32_t n) {
  return n > 0 && pos.group.size() == static_cast<std::size_t>(n) + 1;
}

// The bound from the position's group sums in `sums`, whose rounding C counts.
double BoundFromSums(const PositionGroups& pos, const SharedTerms& t, const TraitSums& sums, long double roundings) {
  if (!(pos.mu > 0.0L)) return NO_BOUND;
  const long double least = t.squares - ProjectionBound(pos, t.degrees, sums, roundings, t.rootK);
  if (!(least > 0.0L)) return NO_BOUND;
  const long double root = std::sqrt(least) * (1.0L - 2.0L * V64) - t.eta;
  if (!(root > 0.0L)) return NO_BOUND;
  const long double ssr = root * root * (1.0L - 4.0L * V64);
  if (!(ssr > 0.0L) || !std::isfinite(ssr)) return NO_BOUND;
  return LargestOverVariance(ssr, t);
}

// The most rounding the walk lets the sums gather before it sums a position afresh.
long double MostRoundings(int32_t n) { return 16.0L * (static_cast<long double>(n) + 3.0L); }

// The group at `here` that most members of each group before go to.
std::vector<uint16_t> LargestShares(const PositionGroups& before, const PositionGroups& here, int32_t n) {
  const std::size_t gb = before.p.size();
  std::vector<int32_t> start(gb + 1, 0);
  for (int32_t i = 1; i <= n; ++i) ++start[before.group[static_cast<std::size_t>(i)] + 1u];
  for (std::size_t g = 0; g < gb; ++g) start[g + 1] += start[g];
  std::vector<int32_t> members(static_cast<std::size_t>(n));
  std::vector<int32_t> placed(start.begin(), start.end() - 1);
  for (int32_t i = 1; i <= n; ++i) members[static_cast<std::size_t>(placed[before.group[static_cast<std::size_t>(i)]]++)] = i;
  std::vector<uint16_t> into(gb, 0);
  std::vector<int32_t> tally(here.p.size(), 0);
  for (std::size_t g = 0; g < gb; ++g) {
    int32_t best = -1;
    for (int32_t m = start[g]; m < start[g + 1]; ++m) {
      const uint16_t h = here.group[static_cast<std::size_t>(members[static_cast<std::size_t>(m)])];
      if (++tally[h] > best) {
        best = tally[h];
        into[g] = h;
      }
    }
    for (int32_t m = start[g]; m < start[g + 1]; ++m) tally[here.group[static_cast<std::size_t>(members[static_cast<std::size_t>(m)])]] = 0;
  }
  return into;
}

}  // namespace

void LinkToPrevious(const PositionGroups& before, PositionGroups& here, int32_t n) {
  here.fresh = true;
  here.into.clear();
  here.moves.clear();
  if (!HasGroups(before, n) || !HasGroups(here, n)) return;
  std::vector<uint16_t> into = LargestShares(before, here, n);
  std::vector<GroupMove> moves;
  for (int32_t i = 1; i <= n; ++i) {
    const uint16_t carried = into[before.group[static_cast<std::size_t>(i)]];
    const uint16_t own = here.group[static_cast<std::size_t>(i)];
    if (own != carried) moves.push_back(GroupMove{i, carried, own});
  }
  const std::size_t operations = into.size() + 2 * moves.size();
  const long double roundings = before.roundings + 1.01L * static_cast<long double>(operations);
  // Summing afresh takes n operations: carrying must cost clearly less.
  if (2 * operations >= static_cast<std::size_t>(n) || roundings > MostRoundings(n)) return;
  here.fresh = false;
  here.into = std::move(into);
  here.moves = std::move(moves);
  here.roundings = roundings;
}

double PositionBound(const PositionGroups& pos, const BoundColumns& columns, const double* trait, int32_t n,
                     TraitSums& sums) {
  if (!HasGroups(pos, n)) return NO_BOUND;
  SumGroups(pos, trait, n, sums);
  return BoundFromSums(pos, TermsOf(columns, sums, n), sums, FreshRoundings(n));
}

void PositionBounds(const std::vector<PositionGroups>& positions, std::size_t count, const BoundColumns& columns,
                    const double* trait, int32_t n, TraitSums& sums, double* bound) {
  const SharedTerms terms = TermsOf(columns, sums, n);
  for (std::size_t k = 0; k < count && k < positions.size(); ++k) {
    const PositionGroups& pos = positions[k];
    // A position without groups has no bound; the one after it is summed afresh.
    if (!HasGroups(pos, n)) {
      bound[k] = NO_BOUND;
      continue;
    }
    const bool carried = k > 0 && !pos.fresh;
    if (carried) {
      CarryGroupSums(pos, trait, sums);
    } else {
      SumGroups(pos, trait, n, sums);
    }
    bound[k] = BoundFromSums(pos, terms, sums, carried ? pos.roundings : FreshRoundings(n));
  }
}

}  // namespace lodscan
