// The --traits list: all, or trait columns and ranges of them, resolved against the data file.
#include "run/trait_list.h"

#include <algorithm>
#include <charconv>

namespace lodscan {

namespace {

// Trait columns a data file may hold: its count field has four digits.
constexpr int64_t MOST_TRAITS = 9999;

// An inclusive span of trait columns; a single column is parsed as a span whose first and last are
// equal, and once parsed both are at least 1.
struct Range {
  int64_t first = 0;
  int64_t last = 0;
};

// A whole number of at most four digits, from 1; 0 when the text is none.
int64_t Column(const std::string& text) {
  // More than four characters is turned away before parsing, so no value can exceed MOST_TRAITS. A
  // sign, trailing text or zero also gives 0: "-5" parses to -5 and fails `value < 1`, and "2-3"
  // stops at the dash and fails the end check.
  if (text.empty() || text.size() > 4) return 0;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) return 0;
  return value;
}

// The list's ranges, or a fault.
std::vector<Range> Ranges(const std::string& text, std::string& fault) {
  std::vector<Range> ranges;
  std::size_t start = 0;
  // The test is `<=` so that the item after the last comma is parsed too; an empty list or an
  // empty item ("1,,2", "3,") therefore reaches Column with no text and is a fault. When no comma
  // is left, `comma` is the size and `start` passes it, ending the loop.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, comma - start);
    // Only the first dash splits: "-5" gives an empty first part and "1-2-3" a last part "2-3",
    // and Column rejects both.
    const std::size_t dash = item.find('-');
    Range r;
    if (dash == std::string::npos) {
      r.first = r.last = Column(item);
    } else {
      r.first = Column(item.substr(0, dash));
      r.last = Column(item.substr(dash + 1));
    }
    if (r.first == 0 || r.last == 0) {
      fault = "'" + item + "' is not a trait column (1 to " + std::to_string(MOST_TRAITS) + ") or a range A-B of them";
      return {};
    }
    if (r.first > r.last) {
      fault = "the range '" + item + "' runs backwards";
      return {};
    }
    ranges.push_back(r);
    start = comma + 1;
  }
  return ranges;
}

}  // namespace

// Only the fault matters here; the ranges Ranges parses are thrown away.
std::string TraitListFault(const std::string& text) {
  if (text == "all") return {};
  std::string fault;
  Ranges(text, fault);
  return fault;
}

// For "7-9,3" the ranges start at 7 and 3, so 3. A malformed list yields no ranges and falls back
// to 1.
int32_t FirstListedTrait(const std::string& text) {
  if (text == "all") return 1;
  std::string fault;
  int64_t first = 0;
  for (const Range& r : Ranges(text, fault)) first = first == 0 ? r.first : std::min(first, r.first);
  return first == 0 ? 1 : static_cast<int32_t>(first);
}

// On a malformed list Ranges has already set `fault` and returned nothing, so the list stays empty
// and comes back empty with that fault.
std::vector<int32_t> ResolveTraitList(const std::string& text, int32_t ntrait,
                                      const std::vector<int32_t>& manifestTraits, std::string& fault) {
  std::vector<int32_t> columns;
  if (text == "all") {
    if (!manifestTraits.empty()) {
      columns = manifestTraits;
    } else {
      for (int32_t t = 1; t <= ntrait; ++t) columns.push_back(t);
    }
  } else {
    for (const Range& r : Ranges(text, fault)) {
      for (int64_t t = r.first; t <= r.last; ++t) columns.push_back(static_cast<int32_t>(t));
    }
  }
  // Ranges may overlap: "1-5,3" pushes 1..5 and then 3 again, and sorting then unique leaves 1..5
  // once each.
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  // Checked after sorting, so the fault names the first out-of-range column in ascending order;
  // manifest columns are held to the same 1..ntrait rule.
  for (const int32_t t : columns) {
    if (t < 1 || t > ntrait) {
      fault = "trait column " + std::to_string(t) + " is not in the data file, which holds " +
              std::to_string(ntrait) + (ntrait == 1 ? " trait" : " traits");
      return {};
    }
  }
  return columns;
}

}  // namespace lodscan
