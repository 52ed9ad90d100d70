// The traits taken when none is named, or with --trait all: numeric phenotypes, no identifier, no covariate.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/cross_reader.h"

namespace lodscan::import {

struct DefaultTrait {
  std::vector<int> columns;      // phenotype columns, from 0; empty when every one is passed over
  std::string passedOver;        // the columns passed over, each with its reason ("id is named as an identifier, ...")
  bool covariatePassed = false;  // a covariate is among them
};

// Reads the whole text once and takes the first phenotype column (every one, with
// choices.allTraits) that is not a covariate, not an identifier and holds numbers: a
// column named id (in any case) is an identifier, and so is one holding the whole numbers 1
// to n once each (n: the individual rows, in any order); a column with a cell that is not a
// number (missing codes aside), or without any value, is not numeric. A text that breaks
// the layout gives the first column: the reading of the cross then meets the fault and
// tells it with its place.
DefaultTrait ChooseDefaultTrait(std::string_view text, const std::string& file, const CrossChoices& choices,
                                std::uint64_t maxBytes);

}  // namespace lodscan::import
