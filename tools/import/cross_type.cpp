// The populations of two genotypes the import takes, and their words.
#include "import/cross_type.h"

#include <cctype>

namespace lodscan::import {

namespace {

struct Kind {
  CrossType type;
  const char* word;
  const char* description;
};

constexpr Kind KINDS[] = {{CrossType::Backcross, "bc", "backcross"},
                          {CrossType::DoubledHaploid, "dh", "doubled haploids"},
                          {CrossType::RilSelfing, "riself", "recombinant inbred lines by selfing"},
                          {CrossType::RilSibMating, "risib", "recombinant inbred lines by sib mating"}};

const Kind& KindOf(CrossType type) {
  for (const Kind& k : KINDS) {
    if (k.type == type) return k;
  }
  return KINDS[0];
}

}  // namespace

std::string CrossWord(CrossType type) { return KindOf(type).word; }

std::string CrossDescription(CrossType type) { return KindOf(type).description; }

std::optional<CrossType> CrossOfWord(std::string_view word) {
  std::string lower;
  for (char c : word) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Kind& k : KINDS) {
    if (lower == k.word) return k.type;
  }
  return std::nullopt;
}

}  // namespace lodscan::import
