// The populations of two genotypes the import takes: backcross, doubled haploids, recombinant inbred lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lodscan::import {

// Between two loci r cM apart by Haldane's map function, the share of the population whose
// genotypes differ there: r for a backcross and doubled haploids (one meiosis), 2r/(1 + 2r)
// for inbred lines by selfing and 4r/(1 + 6r) by sib mating.
enum class CrossType { Backcross, DoubledHaploid, RilSelfing, RilSibMating };

// The word of the folder's manifest and of --cross: bc, dh, riself, risib (R/qtl's class names).
std::string CrossWord(CrossType type);

// "backcross", "doubled haploids", "recombinant inbred lines by selfing", "... by sib mating".
std::string CrossDescription(CrossType type);

// The cross a word names, in any case; none for another word.
std::optional<CrossType> CrossOfWord(std::string_view word);

}  // namespace lodscan::import
