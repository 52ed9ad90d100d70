// How the summary, the tables' readers and the picture write an effect: its digits from its standard error, its scale and unit.
#include "report/effect_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace lodscan::report_tool {

namespace {

constexpr int MOST_DECIMALS = 10;
constexpr int DIGITS_WITHOUT_ERROR = 3;

bool Usable(const std::optional<double>& v) { return v.has_value() && std::isfinite(*v) && *v > 0.0; }

// The decimals that keep `digits` significant digits of x (x above 0).
int Decimals(double x, int digits) {
  const int place = static_cast<int>(std::floor(std::log10(x)));
  return std::clamp(digits - 1 - place, 0, MOST_DECIMALS);
}

// A value rounded to nothing but zeros loses its sign.
std::string WithoutSignOfZero(std::string text) {
  if (text.find_first_of("123456789") == std::string::npos && (text[0] == '-' || text[0] == '+')) text.erase(0, 1);
  return text;
}

}  // namespace

std::string EffectText(const PeakEffect& e, int digits) {
  if (!e.effect) return "-";
  if (!Usable(e.standardError)) {
    if (*e.effect == 0.0) return "0";
    return WithoutSignOfZero(fmt::format("{:+.{}g}", *e.effect, DIGITS_WITHOUT_ERROR));
  }
  return WithoutSignOfZero(fmt::format("{:+.{}f}", *e.effect, Decimals(*e.standardError, digits)));
}

std::string StandardErrorText(const PeakEffect& e, int digits) {
  if (!e.standardError) return "-";
  if (!Usable(e.standardError)) return fmt::format("{:g}", *e.standardError);
  return fmt::format("{:.{}f}", *e.standardError, Decimals(*e.standardError, digits));
}

std::string UnitWords(const PeakEffect& e) {
  if (e.scale == "log10") return e.unit.empty() ? "log10" : "log10 " + e.unit;
  if (e.scale == "analysed") return "(analysed)";
  return e.unit;
}

std::string ScaleWords(const PeakEffect& e) {
  const std::string unit = e.unit.empty() ? "" : " (" + e.unit + ")";
  if (e.scale == "measured") return "the trait as measured" + unit;
  if (e.scale == "log10") return "the trait's log10 scale" + unit;
  return "the analysed scale (the folder gives no factor back to the trait as measured)";
}

}  // namespace lodscan::report_tool
