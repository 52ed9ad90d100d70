// The text of a numeric field turned into its value: integer, real and hexadecimal fields.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lodscan {

enum class FieldStatus { Ok, Invalid, Overflow };

// Largest magnitudes of 16-bit and 32-bit integer destinations.
inline constexpr int64_t INT2_LIMIT = 32767;
inline constexpr int64_t INT4_LIMIT = 2147483647;

// How blanks count: in BN mode they are ignored; in BZ mode a blank after the first
// non-blank character is the digit 0 (in a real field not directly after E or D).
// Tabs are ignored in both modes. The missing part of a field cut short by the line's
// end is not part of the text, so BZ adds no zeros for it. An empty text is 0.

// Optional sign and digits. A value beyond +-limit is Overflow.
FieldStatus ParseIntegerField(const char* s, size_t n, bool blankZero, int64_t limit, int64_t& value);

// Optional sign, digits with an optional ".", optional exponent (E or D and an
// optionally signed integer, or a sign and an integer). Without "." the last `decimals`
// digits are decimals; without an exponent the value is divided by 10^scale. The
// digits are converted exactly (correctly rounded); a value beyond the range of reals is
// Overflow, one too small for it becomes 0.
FieldStatus ParseRealField(const char* s, size_t n, bool blankZero, int64_t decimals, int64_t scale,
                           double& value);

// Hexadecimal digits 0-9, A-F (either case), no sign: the bit pattern of a `bits`-wide
// two's complement integer (bits 16 or 32). More digits than the width holds, other
// than leading zeros, and the pattern of the most negative value (outside the range
// -32767..32767, or its 32-bit counterpart) are Overflow.
FieldStatus ParseHexField(const char* s, size_t n, bool blankZero, int bits, int64_t& value);

}  // namespace lodscan
