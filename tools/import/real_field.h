// Fixed-point fields written by the program's own writer, and the values the program reads back from them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lodscan::import {

struct RealField {
  int width = 0;
  int decimals = 0;
};

// v in the field, by the program's digit rule (asterisks when it does not fit).
std::string FixedText(double v, const RealField& field);

// v with the decimals and no blank before it.
std::string FixedText(double v, int decimals);

// The field that shows every value with the decimals (at least one), two blanks before the longest.
RealField FitField(const std::vector<double>& values, int decimals);

// The value the program reads from a field text written with a decimal point: its
// digits correctly rounded to an 8-byte real.
double ReadBack(std::string_view text);

}  // namespace lodscan::import
