// Parameter lines in (A12,2I3,I2,4E12.5) columns, each real written with as many digits as its field holds.
#include "import/parameter_file_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/tool_error.h"
#include "import/real_field.h"
#include "report/digits.h"
#include "report/formatted.h"

namespace lodscan::import {

using toolkit::ToolError;

namespace {

constexpr int NAME_WIDTH = 12;
constexpr int REAL_WIDTH = 12;
constexpr int REAL_COLUMN = 20;        // columns before the first real
constexpr int SHOWN = REAL_WIDTH - 1;  // characters of a real, one blank kept before it
constexpr int PLAIN_DECIMALS = 5;      // as the bundled example writes them

// The descriptor that shows v with the most significant digits in 11 columns: Fw.d
// with the fewest decimals (from 5) that keep those digits, or Ew.d for tiny and huge values.
std::string Descriptor(double v) {
  const auto field = [](char letter, int decimals) {
    return std::string(1, letter).append(std::to_string(REAL_WIDTH)).append(".").append(std::to_string(decimals));
  };
  if (v == 0.0) return field('F', PLAIN_DECIMALS);
  const int sign = v < 0.0 ? 1 : 0;
  const int exponent = ExpandDecimal(v).exponent;  // v = 0.ddd x 10^exponent
  const int most = SHOWN - 1 - sign - (exponent > 0 ? exponent : 0);
  const int exponential = SHOWN - 5 - sign;  // digits of ".ddddddE+xx"
  if (most < 0 || exponent + most < exponential) return field('E', exponential);
  int d = most < PLAIN_DECIMALS ? most : PLAIN_DECIMALS;
  while (d < most && ReadBack(FixedText(v, d)) != ReadBack(FixedText(v, most))) ++d;
  return field('F', d);
}

// Two significant digits, rounded down (direction < 0), up (> 0) or to the nearest (0):
// bounds (rounded outward) and steps need no more, and read more easily so.
double Rounded(double v, double direction) {
  if (v == 0.0 || !std::isfinite(v)) return v;
  const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(v))) - 1.0);
  const double units = v / unit;
  return (direction > 0.0 ? std::ceil(units) : direction < 0.0 ? std::floor(units) : std::round(units)) * unit;
}

std::string Line(const ParameterLine& p, int number) {
  std::string name = p.name;
  name.resize(NAME_WIDTH, ' ');
  const double reals[] = {p.start, p.step, p.low, p.high};
  std::string format = "(A12,2I3,I2";
  for (double v : reals) format.append(",").append(Descriptor(v));
  format += ")";
  const Item items[] = {Text(name.c_str(), NAME_WIDTH),
                        Int(number),
                        Int(0),
                        Int(p.free ? 1 : 0),
                        Real(reals[0]),
                        Real(reals[1]),
                        Real(reals[2]),
                        Real(reals[3])};
  Record r{};
  BuildFormatted(r, format.c_str(), items, 8);
  return std::string(r.text, static_cast<size_t>(r.len));
}

// The four reals as the program reads them from the line.
void ReadBackLine(const std::string& line, double (&v)[4]) {
  for (int k = 0; k < 4; ++k) v[k] = ReadBack(std::string_view(line).substr(REAL_COLUMN + k * REAL_WIDTH, REAL_WIDTH));
}

// The file must pass the program's checks: a free start strictly inside its bounds, the
// upper bound above the lower one, a variance above 0.
void CheckLine(const ParameterLine& p, const std::string& line, bool variance) {
  if (line.size() < static_cast<size_t>(REAL_COLUMN + 4 * REAL_WIDTH))
    throw ToolError("a parameter line is cut short");
  double v[4];
  ReadBackLine(line, v);
  const bool inside = p.free ? (v[2] < v[0] && v[0] < v[3]) : (v[2] <= v[0] && v[0] <= v[3]);
  if (!inside || !(v[2] < v[3]) || (variance && !(v[0] > 0.0))) {
    throw ToolError("the transformed trait does not fit the fields of the parameter file (" + p.name +
                      "): its values vary too little for their size");
  }
}

}  // namespace

std::string CovariateParameterName(const std::string& name, int k) {
  const bool printable = std::all_of(name.begin(), name.end(), [](char c) { return c >= ' ' && c <= '~'; });
  const bool plain = !name.empty() && name.size() <= static_cast<size_t>(NAME_WIDTH) && name.front() != ' ' &&
                     name.back() != ' ' && printable;
  return plain ? name : "COVARIATE" + std::to_string(k);
}

std::vector<ParameterLine> ParameterTable(const TraitScale& scale, const std::vector<CovariateSpread>& covariates) {
  const double sd = std::sqrt(scale.variance), range = scale.high - scale.low, step = sd / 10.0;
  const ParameterLine effect{"", false, 0.0, step, -4.0 * range, 4.0 * range};
  std::vector<ParameterLine> params = {
      {"MEAN", true, scale.mean, step, scale.low - 2.0 * range, scale.high + 2.0 * range},
      {"GENE1", false, 0.0, step, effect.low, effect.high},
      {"GENE2", false, 0.0, step, effect.low, effect.high},
      {"GENE3", true, 0.0, step, effect.low, effect.high},
      {"GENE1X2", false, 0.0, step, effect.low, effect.high},
      {"GENE2X3", false, 0.0, step, effect.low, effect.high},
      {"GENE1X3", false, 0.0, step, effect.low, effect.high},
      {"GENE1X2X3", false, 0.0, step, effect.low, effect.high},
      {"VARIANCE", true, scale.variance, scale.variance / 10.0, scale.variance / 1000.0, scale.variance * 10.0},
  };
  for (size_t k = 0; k < covariates.size(); ++k) {
    const CovariateSpread& c = covariates[k];
    const double bound = 4.0 * range / c.range;
    params.push_back({CovariateParameterName(c.name, static_cast<int>(k) + 1), true, 0.0, sd / (10.0 * c.sd), -bound,
                      bound});
  }
  for (auto& p : params) {
    p.step = Rounded(p.step, 0.0);
    p.low = Rounded(p.low, -1.0);
    p.high = Rounded(p.high, 1.0);
  }
  return params;
}

std::string BuildParameterFile(const TraitScale& scale, const std::string& heading,
                               const std::vector<CovariateSpread>& covariates) {
  const std::vector<ParameterLine> params = ParameterTable(scale, covariates);
  const int count = static_cast<int>(params.size());
  char countLine[16];
  std::snprintf(countLine, sizeof countLine, "%3d\n", count);
  const std::string last = std::to_string(CovariateParameter(static_cast<int>(covariates.size())));
  std::string coefficients;
  if (covariates.size() == 1) coefficients = ", the covariate's coefficient (parameter 10)";
  if (covariates.size() > 1) coefficients = ", the covariates' coefficients (parameters 10 to " + last + ")";
  std::string text = heading + "\n" + "Free: mean, effect of the scanned gene (gene 3), residual variance" +
                     coefficients + "\n" + "NAME        LNK  2FR   START       STEP        LOWER       UPPER\n" +
                     countLine;
  for (int h = 0; h < count; ++h) {
    const std::string line = Line(params[static_cast<size_t>(h)], h + 1);
    CheckLine(params[static_cast<size_t>(h)], line, h == 8);
    text += line + "\n";
  }
  return text;
}

}  // namespace lodscan::import
