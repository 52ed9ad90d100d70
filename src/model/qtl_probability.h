// Probability that an individual carries genotype 1 at a putative gene, from flanking markers.
#pragma once

#include <cstdint>

namespace lodscan {

// Probability that individual ind has genotype 1 at position p (cM) of group g.
// Ends the run with "NON REULEZZZ" and the bare stop when p lies in no interval of g.
double QtlGenotypeProbability(int32_t ind, int32_t g, double p);

// PQ(s, i) for i = 1..NIND and s = 1..3, from the gene slots QGRP, QPOS.
void FillQtlProbabilities();

}  // namespace lodscan
