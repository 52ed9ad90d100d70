// Whether the class means, held as 4-byte reals, can still resolve the analysed trait after its transformation.
#include "run/trait_resolution.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "report/console.h"
#include "run/trait_transform.h"

namespace lodscan {

namespace {

// Standard deviation over n, in extended precision.
double StandardDeviation(const std::vector<double>& values) {
  // Two passes in long double: the mean first, then squared deviations from it, divided by n, not
  // n-1. An empty list gives 0.
  if (values.empty()) return 0.0;
  long double sum = 0.0L;
  for (double v : values) sum += v;
  const long double mean = sum / static_cast<long double>(values.size());
  long double squares = 0.0L;
  for (double v : values) squares += (v - mean) * (v - mean);
  return static_cast<double>(std::sqrt(squares / static_cast<long double>(values.size())));
}

// The gap from the 4-byte real nearest |v| to the next one up.
double FloatSpacing(double v) {
  // The cast rounds |v| to the nearest float, and nextafter toward infinity gives the float just
  // above it. For 2.77 (between 2 and 4) the gap is 2^-22, about 2.4e-7, the spacing of the
  // header's example.
  const float f = static_cast<float>(std::fabs(v));
  return static_cast<double>(std::nextafter(f, std::numeric_limits<float>::infinity())) - static_cast<double>(f);
}

// Three significant digits, so RESOLVING_SPACINGS prints as "1e+03" and 0.0004 as "0.0004".
std::string Shown(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", v);
  return text;
}

// DATAFILE is a fixed field of TEXT_LEN characters padded with blanks or NULs: the padding after
// the name is cut, then the blanks before it. A field that is all padding gives the phrase "the
// data file".
std::string DataFileName(const RunInputs& in) {
  int end = TEXT_LEN;
  while (end > 0 && (in.DATAFILE[end - 1] == ' ' || in.DATAFILE[end - 1] == '\0')) --end;
  int begin = 0;
  while (begin < end && in.DATAFILE[begin] == ' ') ++begin;
  return begin < end ? std::string(in.DATAFILE + begin, static_cast<size_t>(end - begin)) : "the data file";
}

}  // namespace

// A negative value transforms to NaN, which carries into the transformed standard deviation.
TraitSpread SpreadOf(const std::vector<double>& measured) {
  std::vector<double> transformed;
  transformed.reserve(measured.size());
  for (double y : measured) transformed.push_back(TransformedTrait(y));
  return SpreadOf(measured, transformed);
}

TraitSpread SpreadOf(const std::vector<double>& measured, const std::vector<double>& transformed) {
  TraitSpread spread;
  double largest = 0.0;
  // fmax returns its other argument when one is NaN, so NaN values do not change the largest size.
  // The spacing is taken at the largest magnitude, where the steps of 4-byte reals are widest.
  for (double t : transformed) largest = std::fmax(largest, std::fabs(t));
  spread.measured = StandardDeviation(measured);
  spread.transformed = StandardDeviation(transformed);
  spread.spacing = FloatSpacing(largest);
  // Written as !(measured > 0) so that a constant trait, or a NaN spread as read, counts as
  // resolved. Example: 0.05 +- 0.002 transforms to about 4e-7 of spread, below 1000 x 2.4e-7 =
  // 2.4e-4, so it is not resolved.
  spread.resolved = !(spread.measured > 0.0) || spread.transformed >= RESOLVING_SPACINGS * spread.spacing;
  return spread;
}

std::string UnresolvedTraitText(const std::string& trait, const TraitSpread& spread) {
  return trait + " varies too little after the program's trait transformation for its fits: standard deviation " +
         Shown(spread.measured) + " as measured, " + Shown(spread.transformed) +
         " transformed, fewer than " + Shown(RESOLVING_SPACINGS) +
         " steps of the 4-byte class means at that size (" + Shown(spread.spacing) +
         "), so the class means cannot tell the individuals apart and every LOD comes out near 0; "
         "rescale the trait (multiply it so that its values lie between about 1 and 1000), "
         "or import it with lodscan-import --transform none";
}

void WarnIfTraitUnresolved(Output& out, const RunInputs& in, const std::vector<double>& measured) {
  std::vector<double> transformed;
  transformed.reserve(measured.size());
  for (double y : measured) transformed.push_back(TransformedTrait(y));
  WarnIfTraitUnresolved(out, in, measured, transformed);
}

void WarnIfTraitUnresolved(Output& out, const RunInputs& in, const std::vector<double>& measured,
                           const std::vector<double>& transformed) {
  const TraitSpread spread = SpreadOf(measured, transformed);
  if (spread.resolved) return;
  const std::string trait = "trait " + std::to_string(in.ITRAIT) + " of " + DataFileName(in);
  // Buffered console lines are flushed first, so the warning lands after them on the terminal.
  out.Flush();
  std::fprintf(stderr, "warning: %s\n", UnresolvedTraitText(trait, spread).c_str());
  std::fflush(stderr);
}

}  // namespace lodscan
