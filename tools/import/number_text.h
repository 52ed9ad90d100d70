// Numbers in CSV cells: a plain decimal notation, and the decimals it shows.
#pragma once

#include <string>
#include <string_view>

namespace lodscan::import {

// More decimals than an 8-byte real's digits can fill in any field of the program.
inline constexpr int MAX_DECIMALS = 20;

enum class NumberStatus { Ok, NotANumber, OutOfRange };

struct Number {
  double value = 0.0;
  int decimals = 0;  // places after the point that the text gives, exponent counted; at most MAX_DECIMALS
};

// Blanks and tabs around the text are ignored. Accepted: an optional sign, digits with
// an optional point (at least one digit), an optional exponent (E or e, optional sign,
// digits). Not accepted: NaN, infinities, hexadecimal, a decimal comma. A value beyond the
// range of 8-byte reals, or too small for them without being zero, is OutOfRange.
NumberStatus ParseNumber(std::string_view text, Number& number);

// The text without the blanks and tabs around it.
std::string_view Trimmed(std::string_view text);

}  // namespace lodscan::import
