// Tick steps and tick values of the picture's axes.
#pragma once

#include <vector>

namespace lodscan::report_tool {

// The smallest number of the form 1, 2, 2.5 or 5 times a power of ten that is at least
// `least` (least > 0 and finite).
double NiceStepAtLeast(double least);

// The multiples of `step` from `low` to `high` (both included when they are multiples).
std::vector<double> TicksWithin(double low, double high, double step);

}  // namespace lodscan::report_tool
