// Class weights of an individual from its gene probabilities, kept while the probabilities stay.
#pragma once

#include <cstdint>

#include "model/model_tables.h"

namespace lodscan {

// The eight weights of one individual, and the classes whose weight is not 0 in class order.
struct ClassWeightRow {
  double w[NCLASS + 1];
  int32_t nonzero;
  int8_t cls[NCLASS];
};

// The weights of individual ind (1..MAX_IND) from PQ(1..3, ind): the products of the class
// table, each formed with a 64-bit mantissa and held as an 8-byte real. A row is formed
// again only when one of the three probabilities has changed since it was last formed.
const ClassWeightRow& ClassWeightsOf(int32_t ind);

}  // namespace lodscan
