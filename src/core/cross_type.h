// The population a run analyses (backcross, doubled haploids, recombinant inbred lines) and its recombination.
#pragma once

#include <optional>
#include <string_view>

namespace lodscan {

// Every population of two genotypes per locus that lodscan analyses. A backcross and
// doubled haploids come from one meiosis; recombinant inbred lines are made by selfing or
// by sib mating over many generations, and their lines carry more recombination between
// two loci than one meiosis gives.
enum class CrossType { Backcross, DoubledHaploid, RilSelfing, RilSibMating };

// The folder manifest's name of the cross: bc, dh, riself, risib.
const char* CrossCode(CrossType cross);

// The cross of a manifest's name; none for any other text.
std::optional<CrossType> CrossOfCode(std::string_view code);

// The fraction of the population's lines recombinant between two loci whose one-meiosis
// recombination fraction is r: r itself for a backcross and doubled haploids (the same
// bits), R = 2r / (1 + 2r) for lines by selfing and R = 4r / (1 + 6r) for lines by sib
// mating. For r in [0, 0.5] the result lies in [0, 0.5].
double LinesFraction(CrossType cross, double r);

}  // namespace lodscan
