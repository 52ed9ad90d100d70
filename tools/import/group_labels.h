// Group labels of the data file for chromosome names: numeric names keep their number, others get free ones.
#pragma once

#include <string>
#include <vector>

namespace lodscan::import {

// One label per chromosome, in the given order. A name of digits only (at most 32767)
// is its own label; every other name, and a number some earlier name already took (as
// "01" after "1"), gets the next free number above the largest numeric label (from 1
// when there is none; below it only when those run out).
std::vector<int> GroupLabels(const std::vector<std::string>& chromosomes);

}  // namespace lodscan::import
