// Tick steps and tick values of the picture's axes.
#include "report/nice_scale.h"

#include <cmath>
#include <stdexcept>

namespace lodscan::report_tool {

namespace {

// A picture never needs more ticks on one axis than this.
constexpr double MAX_TICKS = 1000;

}  // namespace

double NiceStepAtLeast(double least) {
  if (!(least > 0) || !std::isfinite(least)) throw std::invalid_argument("a tick step must be above 0");
  const double power = std::pow(10.0, std::floor(std::log10(least)));
  for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (factor * power >= least * (1 - 1e-12)) return factor * power;
  }
  return 10.0 * power;
}

std::vector<double> TicksWithin(double low, double high, double step) {
  std::vector<double> ticks;
  if (!(step > 0) || !(high >= low) || (high - low) / step > MAX_TICKS) return ticks;
  const double slack = step * 1e-9;
  // "+ 0.0" makes a tick of -0 plain 0, which is never written "-0".
  for (double k = std::ceil((low - slack) / step); k * step <= high + slack; ++k) ticks.push_back(k * step + 0.0);
  return ticks;
}

}  // namespace lodscan::report_tool
