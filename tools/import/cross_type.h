// The population's words at the import: --cross in any case, and its description for the summary.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/cross_type.h"

namespace lodscan::import {

using lodscan::CrossType;

// The word of the folder's manifest and of --cross: bc, dh, riself, risib (R/qtl's class names).
inline std::string CrossWord(CrossType type) { return CrossCode(type); }

// "backcross", "doubled haploids", "recombinant inbred lines by selfing", "... by sib mating".
std::string CrossDescription(CrossType type);

// The cross a word names, in any case; none for another word.
std::optional<CrossType> CrossOfWord(std::string_view word);

}  // namespace lodscan::import
