// The trait taken when none is named: the first phenotype column that is numeric and no identifier.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "import/cross_reader.h"

namespace lodscan::import {

struct DefaultTrait {
  int column = 0;          // phenotype column, from 0; -1 when every one is passed over
  std::string passedOver;  // the columns passed over, each with its reason ("id is named as an identifier, ...")
};

// Reads the whole text once and takes the first phenotype column that is not an
// identifier and holds numbers: a column named id (in any case) is an identifier, and so is
// one holding the whole numbers 1 to n once each (n: the individual rows, in any order); a
// column with a cell that is not a number (missing codes aside), or without any value, is
// not numeric. A text that breaks the layout gives the first column: the reading of the
// cross then meets the fault and tells it with its place.
DefaultTrait ChooseDefaultTrait(std::string_view text, const std::string& file, const CrossChoices& choices,
                                std::uint64_t maxBytes);

}  // namespace lodscan::import
