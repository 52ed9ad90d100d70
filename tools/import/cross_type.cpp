// The population's words at the import: --cross in any case, and its description for the summary.
#include "import/cross_type.h"

#include <cctype>

namespace lodscan::import {

std::string CrossDescription(CrossType type) {
  switch (type) {
    case CrossType::DoubledHaploid: return "doubled haploids";
    case CrossType::RilSelfing: return "recombinant inbred lines by selfing";
    case CrossType::RilSibMating: return "recombinant inbred lines by sib mating";
    case CrossType::Backcross: break;
  }
  return "backcross";
}

std::optional<CrossType> CrossOfWord(std::string_view word) {
  std::string lower;
  for (char c : word) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return CrossOfCode(lower);
}

}  // namespace lodscan::import
