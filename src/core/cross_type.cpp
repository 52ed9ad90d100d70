// The population a run analyses (backcross, doubled haploids, recombinant inbred lines) and its recombination.
#include "core/cross_type.h"

namespace lodscan {

namespace {

struct CrossName {
  CrossType cross;
  const char* code;
};

// The one table both lookups read, so a code and its cross always agree.
constexpr CrossName CROSS_NAMES[] = {
    {CrossType::Backcross, "bc"},
    {CrossType::DoubledHaploid, "dh"},
    {CrossType::RilSelfing, "riself"},
    {CrossType::RilSibMating, "risib"},
};

}  // namespace

const char* CrossCode(CrossType cross) {
  for (const CrossName& name : CROSS_NAMES) {
    if (name.cross == cross) return name.code;
  }
  // Only a value outside the table reaches here.
  return "bc";
}

// Exact, case-sensitive match: "BC" gives none.
std::optional<CrossType> CrossOfCode(std::string_view code) {
  for (const CrossName& name : CROSS_NAMES) {
    if (code == name.code) return name.cross;
  }
  return std::nullopt;
}

// For r = 0.1, selfing gives 0.2 / 1.2 ≈ 0.167 and sib mating 0.4 / 1.6 = 0.25; at r = 0.5 both
// give 0.5.
double LinesFraction(CrossType cross, double r) {
  switch (cross) {
    case CrossType::RilSelfing:
      return 2.0 * r / (1.0 + 2.0 * r);
    case CrossType::RilSibMating:
      return 4.0 * r / (1.0 + 6.0 * r);
    case CrossType::Backcross:
    case CrossType::DoubledHaploid:
      break;
  }
  // A backcross and doubled haploids fall through to r unchanged.
  return r;
}

}  // namespace lodscan
