// The bounds of a batch of permutations of one trait at every scan position, from one matrix
// product of the positions' whitened columns with the permuted traits (docs/position-bound.md
// derives every term; the names here are the names there).
#include "model/batch_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/matrix_product.h"

namespace lodscan {

namespace {

constexpr long double V64 = 0x1p-64L;   // unit roundoff with a 64-bit mantissa
constexpr long double U53 = 0x1p-53L;   // unit roundoff of an 8-byte real
constexpr long double F24 = 0x1p-24L;   // unit roundoff of a 4-byte real
constexpr long double SLACK = 0x1p-40L;
constexpr double NONE = -std::numeric_limits<double>::infinity();

// The nearest 8-byte real at or below / at or above x.
double Down(long double x) {
  double d = static_cast<double>(x);
  if (static_cast<long double>(d) > x) d = std::nextafter(d, -std::numeric_limits<double>::infinity());
  return d;
}
double Up(long double x) {
  double d = static_cast<double>(x);
  if (static_cast<long double>(d) < x) d = std::nextafter(d, std::numeric_limits<double>::infinity());
  return d;
}

// The trait's sums with 64-bit mantissas, the shift and the scale, and Z, an upper bound on
// sum |y_i - s| 2^-e in real arithmetic.
struct TraitSums {
  long double squares = 0.0L;  // sum y^2, lowered by its rounding
  long double sum = 0.0L;      // sum y
  long double sumError = 0.0L;
  long double z = 0.0L;
};

TraitSums SumsOf(const double* trait, int32_t n, TraitBoundTerms& terms) {
  TraitSums t;
  long double squares = 0.0L, sizes = 0.0L;
  for (int32_t i = 1; i <= n; ++i) {
    const long double y = trait[i];
    squares += y * y;
    t.sum += y;
    sizes += std::fabs(y);
  }
  const long double nn = n;
  t.squares = squares * (1.0L - (nn + 2.0L) * V64 * 1.01L);
  t.sumError = nn * V64 * sizes * 1.01L;
  terms.shift = n > 0 ? static_cast<double>(t.sum / nn) : 0.0;
  double largest = 0.0;
  long double spread = 0.0L;
  for (int32_t i = 1; i <= n; ++i) {
    const double d = std::fabs(trait[i] - terms.shift);
    largest = std::max(largest, d);
    spread += d;
  }
  // 2^-e brings the largest difference into [1/2, 1): no value overflows a 4-byte real.
  int e = 0;
  if (largest > 0.0 && std::isfinite(largest)) std::frexp(largest, &e);
  terms.scale = e;
  // Each stored difference lies within u of the real one; the sum rounds n - 1 times.
  t.z = std::ldexp(spread * (1.0L + 2.0L * U53) * (1.0L + (nn + 1.0L) * V64 * 1.01L), -e);
  return t;
}

// The terms of one position: base, gain and per varying column offset and reach.
void TermsOfPosition(const PositionGroups& pos, const TraitSums& sums, int32_t p, TraitBoundTerms& terms) {
  const std::size_t at = static_cast<std::size_t>(p);
  const int32_t v = terms.varying;
  if (!pos.Bounded() || pos.varying != v) {
    terms.base[at] = NONE;
    terms.gain[at] = 0.0;
    return;
  }
  const long double nn = terms.n;
  const long double inverse = (1.0L + SLACK) / pos.muB;
  // The constant column's share, c0 = T00 sum y, the same for every order of the values.
  long double base = sums.squares;
  if (pos.first == 1) {
    const long double c0 = std::fabs(pos.T[0][0]) * (std::fabs(sums.sum) + sums.sumError);
    base -= c0 * c0 * inverse * (1.0L + SLACK);
  }
  terms.base[at] = Down(base);
  terms.gain[at] = Up(std::ldexp(inverse, 2 * terms.scale) * (1.0L + SLACK));
  // The product's rounding: within each block of at most PRODUCT_DEPTH terms gamma_K of the
  // sizes' sum, then the blocks' sums added in 8-byte reals.
  const long double depth = std::min<long double>(nn, PRODUCT_DEPTH);
  const long double blocks = std::ceil(nn / PRODUCT_DEPTH);
  const long double gammaK = depth * F24 / (1.0L - depth * F24);
  const long double productError = (gammaK + (blocks + 1.0L) * U53) * 1.01L;
  const long double inputError = F24 + 2.0L * U53;  // w_i against the real (y_i - s) 2^-e
  const long double sizes = sums.z * (1.0L + 2.0L * inputError) + nn * 0x1p-149L;  // sum |w_i|
  const long double scaledShift = std::ldexp(std::fabs(static_cast<long double>(terms.shift)), -terms.scale);
  for (int32_t m = 0; m < v; ++m) {
    const std::size_t j = at * static_cast<std::size_t>(v) + static_cast<std::size_t>(m);
    const long double offset = std::ldexp(static_cast<long double>(terms.shift) * pos.qSum[m], -terms.scale);
    terms.offset[j] = static_cast<double>(offset);
    const long double reach = productError * pos.qMax[m] * sizes + nn * 0x1p-148L +      // the product
                              pos.qError[m] * sums.z + pos.qMax[m] * (inputError * sums.z + nn * 0x1p-149L) +
                              scaledShift * pos.qSumError[m] +                             // the shift's share
                              std::fabs(offset) * U53 * 1.01L;                            // offset's rounding
    terms.reach[j] = Up(reach * (1.0L + SLACK));
  }
}

}  // namespace

TraitBoundTerms TermsOfTrait(const std::vector<PositionGroups>& positions, const BoundColumns& columns,
                             const double* trait, int32_t n) {
  TraitBoundTerms terms;
  terms.n = n;
  terms.positions = static_cast<int32_t>(positions.size());
  terms.chain = ChainOf(columns, n);
  int degrees[4];
  const int k = ColumnPowers(columns, degrees);
  terms.varying = k > 0 ? k - (degrees[0] == 0 ? 1 : 0) : 0;
  const std::size_t P = positions.size();
  terms.base.assign(P, NONE);
  terms.gain.assign(P, 0.0);
  terms.offset.assign(P * static_cast<std::size_t>(terms.varying), 0.0);
  terms.reach.assign(P * static_cast<std::size_t>(terms.varying), 0.0);
  if (n <= 0) return terms;
  const TraitSums sums = SumsOf(trait, n, terms);
  for (std::size_t p = 0; p < P; ++p) TermsOfPosition(positions[p], sums, static_cast<int32_t>(p), terms);
  return terms;
}

TraitBoundTerms TermsOfTraitAndCovariate(const std::vector<PositionGroups>& positions, const BoundColumns& columns,
                                         const double* trait, const double* covariate, int32_t n) {
  TraitBoundTerms terms = TermsOfTrait(positions, columns, trait, n);
  terms.covariate.push_back(TermsOfTrait(positions, columns, covariate, n));
  terms.rhs = 2;
  const TraitBoundTerms& z = terms.covariate[0];
  const std::size_t P = positions.size();
  terms.cross.assign(P, 0.0);
  terms.crossError.assign(P, std::numeric_limits<double>::infinity());
  terms.crossGain.assign(P, 0.0);
  if (n <= 0) return terms;
  // The sums of y z, y and z with 64-bit mantissas and bounds on their rounding.
  long double yz = 0.0L, yzSizes = 0.0L, sy = 0.0L, sySizes = 0.0L, sz = 0.0L, szSizes = 0.0L;
  for (int32_t i = 1; i <= n; ++i) {
    const long double y = trait[i], c = covariate[i];
    yz += y * c;
    yzSizes += std::fabs(y * c);
    sy += y;
    sySizes += std::fabs(y);
    sz += c;
    szSizes += std::fabs(c);
  }
  const long double nn = n;
  const long double yzError = (nn + 2.0L) * V64 * yzSizes * 1.01L;
  const long double syError = nn * V64 * sySizes * 1.01L;
  const long double szError = nn * V64 * szSizes * 1.01L;
  for (std::size_t p = 0; p < P; ++p) {
    const PositionGroups& pos = positions[p];
    if (!pos.Bounded() || pos.varying != terms.varying) continue;
    // lambda = (1 + 2^-41) / muB: base and gain of both columns use at least as much.
    const long double lambda = (1.0L + 0x1p-41L) / pos.muB;
    long double value = yz, error = yzError + 4.0L * V64 * std::fabs(yz);
    if (pos.first == 1) {
      const long double K = lambda * pos.T[0][0] * pos.T[0][0];
      value -= K * sy * sz;
      error += K * (std::fabs(sy) * szError + std::fabs(sz) * syError + syError * szError) +
               16.0L * V64 * K * std::fabs(sy * sz);
    }
    terms.cross[p] = static_cast<double>(value);
    terms.crossError[p] = Up((error + U53 * std::fabs(value) * 1.01L) * (1.0L + SLACK));
    terms.crossGain[p] = static_cast<double>(std::ldexp(lambda, terms.scale + z.scale));
  }
  return terms;
}

void RightHandSide(const TraitBoundTerms& terms, const double* const* traits, int32_t count, float* w) {
  const int32_t n = terms.n;
  for (int32_t b = 0; b < count; ++b) {
    const double* y = traits[b];
    float* column = w + static_cast<std::size_t>(b) * static_cast<std::size_t>(terms.rhs) * static_cast<std::size_t>(n);
    for (int32_t i = 1; i <= n; ++i) column[i - 1] = static_cast<float>(std::ldexp(y[i] - terms.shift, -terms.scale));
    if (terms.covariate.empty()) continue;
    const TraitBoundTerms& zt = terms.covariate[0];
    const double* z = y + n + 1;
    float* zcolumn = column + n;
    for (int32_t i = 1; i <= n; ++i) zcolumn[i - 1] = static_cast<float>(std::ldexp(z[i] - zt.shift, -zt.scale));
  }
}

void DenseColumns(const std::vector<PositionGroups>& positions, const uint16_t* groups, std::size_t stride,
                  std::size_t first, std::size_t end, int32_t n, int32_t varying, float* a) {
  std::size_t row = 0;
  for (std::size_t p = first; p < end; ++p) {
    const PositionGroups& pos = positions[p];
    const std::size_t G = pos.p.size();
    for (int32_t m = 0; m < varying; ++m, ++row) {
      float* out = a + row * static_cast<std::size_t>(n);
      if (!pos.Bounded() || pos.varying != varying) {
        std::fill(out, out + n, 0.0f);
        continue;
      }
      const float* q = pos.q.data() + static_cast<std::size_t>(m) * G;
      const uint16_t* group = groups + p * stride + 1;
      for (int32_t i = 0; i < n; ++i) out[i] = q[group[i]];
    }
  }
}

namespace {

// The least of one right-hand-side column: base - gain sum_m (|C_m + offset_m| + reach_m)^2,
// with each C_m + offset_m into c[m] and reach_m into r[m].
double LeastOfColumn(const TraitBoundTerms& terms, std::size_t p, const double* products, double* c, double* r) {
  const std::size_t v = static_cast<std::size_t>(terms.varying);
  const double* offset = terms.offset.data() + p * v;
  const double* reach = terms.reach.data() + p * v;
  double sum = 0.0;
  for (std::size_t m = 0; m < v; ++m) {
    c[m] = products[m] + offset[m];
    r[m] = reach[m];
    const double up = std::fabs(c[m]) + r[m];
    sum += up * up;
  }
  return terms.base[p] - terms.gain[p] * sum;
}

}  // namespace

double LeastOfPair(const TraitBoundTerms& terms, std::size_t p, const double* products, std::size_t rows) {
  double cy[MAX_COLUMNS], ry[MAX_COLUMNS], cz[MAX_COLUMNS], rz[MAX_COLUMNS];
  const double a = LeastOfColumn(terms, p, products, cy, ry);
  if (terms.covariate.empty()) return a;
  // With the covariate's column in the span: a - B^2 / c over the pair's quadratic in the
  // covariate's coefficient (docs/position-bound.md, "A covariate"), a and c each the least
  // of its column, B = cross - crossGain sum_m cy_m cz_m within its products' reach.
  const double c = LeastOfColumn(terms.covariate[0], p, products + rows, cz, rz);
  if (!(c > 0.0) || !(a > 0.0)) return NONE;
  double sum = 0.0, sizes = 0.0, reach = 0.0;
  for (int32_t m = 0; m < terms.varying; ++m) {
    sum += cy[m] * cz[m];
    sizes += std::fabs(cy[m] * cz[m]);
    reach += std::fabs(cy[m]) * rz[m] + std::fabs(cz[m]) * ry[m] + ry[m] * rz[m];
  }
  const double gain = terms.crossGain[p];
  const double value = terms.cross[p];
  const double B = (std::fabs(value - gain * sum) + terms.crossError[p] + gain * reach +
                    0x1p-40 * (std::fabs(value) + gain * sizes)) *
                   (1.0 + 0x1p-40);
  return a * (1.0 - 0x1p-50) - B * B / (c * (1.0 - 0x1p-50)) * (1.0 + 0x1p-38);
}

namespace {

// C = A^T W for `columns` right-hand-side columns, by blocks of at most PRODUCT_DEPTH
// individuals, the blocks' sums in 8-byte reals: scratch.sums, rows x columns.
void ProductSums(const float* a, std::size_t rows, const float* w, int32_t columns, int32_t n,
                 ProductScratch& scratch) {
  const std::size_t cells = rows * static_cast<std::size_t>(columns);
  scratch.product.resize(cells);
  scratch.sums.assign(cells, 0.0);
  for (int32_t start = 0; start < n; start += PRODUCT_DEPTH) {
    const int32_t depth = std::min(PRODUCT_DEPTH, n - start);
    ProductOfColumns(static_cast<int32_t>(rows), columns, depth, a + start, n, w + start, n, scratch.product.data(),
                     static_cast<int32_t>(rows));
    for (std::size_t c = 0; c < cells; ++c) scratch.sums[c] += scratch.product[c];
  }
}

}  // namespace

void BatchLeast(const TraitBoundTerms& terms, const float* a, std::size_t first, std::size_t end, const float* w,
                int32_t count, ProductScratch& scratch, double* least, std::size_t stride) {
  const std::size_t v = static_cast<std::size_t>(terms.varying);
  const std::size_t rows = (end - first) * v;
  if (rows == 0 || count <= 0) return;
  ProductSums(a, rows, w, count * terms.rhs, terms.n, scratch);
  for (int32_t b = 0; b < count; ++b) {
    const double* C = scratch.sums.data() + static_cast<std::size_t>(b) * static_cast<std::size_t>(terms.rhs) * rows;
    double* out = least + static_cast<std::size_t>(b) * stride;
    for (std::size_t p = first; p < end; ++p) out[p] = LeastOfPair(terms, p, C + (p - first) * v, rows);
  }
}

void TraitsLeast(const TraitBoundTerms* const* terms, int32_t count, const float* a, std::size_t first,
                 std::size_t end, const float* w, ProductScratch& scratch, double* least, std::size_t stride) {
  if (count <= 0) return;
  const std::size_t v = static_cast<std::size_t>(terms[0]->varying);
  const std::size_t rows = (end - first) * v;
  const int32_t rhs = terms[0]->rhs;
  if (rows == 0) return;
  ProductSums(a, rows, w, count * rhs, terms[0]->n, scratch);
  for (int32_t b = 0; b < count; ++b) {
    const double* C = scratch.sums.data() + static_cast<std::size_t>(b) * static_cast<std::size_t>(rhs) * rows;
    double* out = least + static_cast<std::size_t>(b) * stride;
    for (std::size_t p = first; p < end; ++p) out[p] = LeastOfPair(*terms[b], p, C + (p - first) * v, rows);
  }
}

double BoundFromBatchLeast(double least, const TraitBoundTerms& terms) {
  return BoundFromLeast(static_cast<long double>(least) * (1.0L - 0x1p-52L), terms.chain);
}

}  // namespace lodscan
