// Integer, real and hexadecimal field texts to values, with the blank rules of BN and BZ.
#include "input/numeric_field.h"

#include <charconv>
#include <cmath>
#include <string>

namespace lodscan {

namespace {

// Beyond these decimal exponents a real is certainly infinite or certainly zero.
constexpr int64_t REAL_EXP_HIGH = 310;
constexpr int64_t REAL_EXP_LOW = -330;
// Exponent digits saturate here; any larger exponent gives the same result.
constexpr int64_t EXPONENT_CAP = 1000000000000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSign(char c) { return c == '+' || c == '-'; }

constexpr int DROPPED = -1;

// The character as the field has it after the blank rule, or DROPPED.
int Significant(char c, bool blankZero, bool seen, bool afterExponentLetter) {
  if (c == '\t') return DROPPED;
  if (c != ' ') return static_cast<unsigned char>(c);
  // Example in BZ mode: in "1 2" the blank after '1' becomes '0', giving 102. A leading blank is
  // dropped because `seen` is still false. A blank right after E or D is also dropped.
  return (blankZero && seen && !afterExponentLetter) ? '0' : DROPPED;
}

int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// State of a real field while it is scanned. `digits` keeps only significant digits, so "000"
// leaves it empty while `anyDigit` is true. `fracDigits` still counts the skipped zeros: "0.05"
// gives digits "5" and fracDigits 2, which is 5 x 10^-2.
struct RealParts {
  bool negative = false;
  std::string digits;  // without leading zeros
  bool anyDigit = false;
  bool point = false;
  int64_t fracDigits = 0;
  enum class State { Mantissa, ExponentStart, Exponent } state = State::Mantissa;
  bool expNegative = false;
  bool anyExpDigit = false;
  int64_t exponent = 0;
};

// A sign is a mantissa sign only as the first significant character. A sign after a digit starts
// an exponent with no letter, so "1.5-3" is 1.5 x 10^-3. A letter before any digit, a second point
// or any other character returns false.
bool TakeMantissa(RealParts& r, char c, bool first) {
  if (IsSign(c) && first) {
    r.negative = c == '-';
  } else if (IsDigit(c)) {
    if (!r.digits.empty() || c != '0') r.digits.push_back(c);
    r.anyDigit = true;
    if (r.point) ++r.fracDigits;
  } else if (c == '.' && !r.point) {
    r.point = true;
  } else if ((c == 'E' || c == 'e' || c == 'D' || c == 'd') && r.anyDigit) {
    r.state = RealParts::State::ExponentStart;
  } else if (IsSign(c) && r.anyDigit) {
    r.expNegative = c == '-';
    r.state = RealParts::State::Exponent;
  } else {
    return false;
  }
  return true;
}

// After E or D one sign may come, then digits only. A digit read in ExponentStart moves the state
// to Exponent, so a second sign is refused.
bool TakeExponent(RealParts& r, char c) {
  if (r.state == RealParts::State::ExponentStart && IsSign(c)) {
    r.expNegative = c == '-';
    r.state = RealParts::State::Exponent;
    return true;
  }
  if (!IsDigit(c)) return false;
  r.state = RealParts::State::Exponent;
  r.anyExpDigit = true;
  // Once the exponent reaches the cap it stops growing. It therefore stays below 10^13 and cannot
  // overflow int64_t, while still exceeding every decimal exponent a double can reach.
  if (r.exponent < EXPONENT_CAP) r.exponent = r.exponent * 10 + (c - '0');
  return true;
}

// Reads the characters of a real field; false at a character that does not fit.
bool SplitReal(const char* s, size_t n, bool blankZero, RealParts& r, bool& seen) {
  bool afterLetter = false;
  for (size_t k = 0; k < n; ++k) {
    const int sig = Significant(s[k], blankZero, seen, afterLetter);
    if (sig == DROPPED) continue;
    const char c = static_cast<char>(sig);
    const bool ok = r.state == RealParts::State::Mantissa ? TakeMantissa(r, c, !seen) : TakeExponent(r, c);
    if (!ok) return false;
    afterLetter = r.state == RealParts::State::ExponentStart;
    seen = true;
  }
  return true;
}

// digits x 10^exp10, correctly rounded.
FieldStatus DecimalToReal(const std::string& digits, int64_t exp10, double& value) {
  // All-zero digits give 0 whatever the exponent, so "0E999" is 0 rather than Overflow.
  if (digits.empty()) {
    value = 0.0;
    return FieldStatus::Ok;
  }
  // 0.<digits> x 10^magnitude
  const int64_t magnitude = exp10 + static_cast<int64_t>(digits.size());
  // These checks run before the text is built, so a capped exponent never reaches the conversion
  // as a huge number.
  if (magnitude > REAL_EXP_HIGH) return FieldStatus::Overflow;
  if (magnitude < REAL_EXP_LOW) {
    value = 0.0;
    return FieldStatus::Ok;
  }
  std::string text = "0.";
  text += digits;
  text += 'e';
  text += std::to_string(magnitude);
  double v = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
  // Out of range with a positive magnitude is too large. Otherwise it is too small and becomes 0,
  // as the header promises.
  if (result.ec == std::errc::result_out_of_range) {
    if (magnitude > 0) return FieldStatus::Overflow;
    v = 0.0;
  } else if (result.ec != std::errc() || std::isinf(v)) {
    return FieldStatus::Overflow;
  }
  value = v;
  return FieldStatus::Ok;
}

}  // namespace

// Digits accumulate only until the value passes `limit`, which keeps `v` within int64_t. Later
// characters are still checked, so "99999X" is Invalid rather than Overflow. With limit 32767,
// "40000" and "-32768" are both Overflow, because the magnitude is compared.
FieldStatus ParseIntegerField(const char* s, size_t n, bool blankZero, int64_t limit, int64_t& value) {
  bool seen = false, anyDigit = false, negative = false, tooLarge = false;
  int64_t v = 0;
  for (size_t k = 0; k < n; ++k) {
    const int sig = Significant(s[k], blankZero, seen, false);
    if (sig == DROPPED) continue;
    const char c = static_cast<char>(sig);
    if (IsSign(c) && !seen) {
      negative = c == '-';
    } else if (IsDigit(c)) {
      anyDigit = true;
      if (!tooLarge) v = v * 10 + (c - '0');
      tooLarge = tooLarge || v > limit;
    } else {
      return FieldStatus::Invalid;
    }
    seen = true;
  }
  // A lone sign is Invalid. An all-blank field leaves `v` at 0 and returns 0.
  if (seen && !anyDigit) return FieldStatus::Invalid;
  if (tooLarge) return FieldStatus::Overflow;
  value = negative ? -v : v;
  return FieldStatus::Ok;
}

FieldStatus ParseRealField(const char* s, size_t n, bool blankZero, int64_t decimals, int64_t scale,
                           double& value) {
  RealParts r;
  bool seen = false;
  if (!SplitReal(s, n, blankZero, r, seen)) return FieldStatus::Invalid;
  if (!seen) {
    value = 0.0;
    return FieldStatus::Ok;
  }
  if (!r.anyDigit) return FieldStatus::Invalid;
  const bool hasExponent = r.state != RealParts::State::Mantissa;
  if (hasExponent && !r.anyExpDigit) return FieldStatus::Invalid;
  // Without a point the implied decimals apply: "12345" with decimals 2 is 123.45. A written point
  // overrides `decimals`.
  const int64_t fraction = r.point ? r.fracDigits : decimals;
  // The scale applies only without an exponent. "15" with scale 1 gives shift -1, so 1.5. "1.5E2"
  // gives fraction 1 and shift 2, so 15 x 10^1 = 150.
  const int64_t shift = hasExponent ? (r.expNegative ? -r.exponent : r.exponent) : -scale;
  double magnitude = 0.0;
  const FieldStatus status = DecimalToReal(r.digits, shift - fraction, magnitude);
  // On Overflow the destination keeps its old value.
  if (status == FieldStatus::Ok) value = r.negative ? -magnitude : magnitude;
  return status;
}

// With bits 16 the mask is 0xFFFF. Leading zeros keep `v` small, so any number of them is
// accepted. A blank counted as a digit by BZ passes through HexDigit as 0.
FieldStatus ParseHexField(const char* s, size_t n, bool blankZero, int bits, int64_t& value) {
  const uint64_t mask = (uint64_t{1} << bits) - 1;
  uint64_t v = 0;
  bool seen = false, tooLarge = false;
  for (size_t k = 0; k < n; ++k) {
    const int sig = Significant(s[k], blankZero, seen, false);
    if (sig == DROPPED) continue;
    const char c = static_cast<char>(sig);
    const int d = HexDigit(c);
    if (d < 0) return FieldStatus::Invalid;
    if (!tooLarge) v = v * 16 + static_cast<uint64_t>(d);
    tooLarge = tooLarge || v > mask;
    seen = true;
  }
  const uint64_t signBit = uint64_t{1} << (bits - 1);
  // The lone sign bit, 0x8000 for 16 bits, would be -32768, which lies outside -32767..32767.
  if (tooLarge || v == signBit) return FieldStatus::Overflow;
  // Negative patterns are sign-extended. "FFFF" at 16 bits is 65535 - 65535 - 1 = -1, and "8001"
  // is 32769 - 65536 = -32767.
  value = (v & signBit) ? static_cast<int64_t>(v) - static_cast<int64_t>(mask) - 1 : static_cast<int64_t>(v);
  return FieldStatus::Ok;
}

}  // namespace lodscan
