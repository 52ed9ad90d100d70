// The --traits list: all, or trait columns and ranges of them, resolved against the data file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lodscan {

// Why `text` is not a trait list, or empty when it is one: `all`, or items separated by
// commas, each a whole number from 1 or a range A-B of them with A <= B (e.g. `1-5,9`).
std::string TraitListFault(const std::string& text);

// The column a run's checks of the control file's trait take in place of line 14's: the
// list's smallest column, 1 for `all` (every data file holds a trait 1).
int32_t FirstListedTrait(const std::string& text);

// The trait columns a well-formed list names, ascending and each once. `all` names the
// manifest's traits (`manifestTraits`, the columns of its `trait` rows) when there are any,
// else every column 1..ntrait. A column beyond ntrait is a fault: `fault` says which, and
// the list returned is empty.
std::vector<int32_t> ResolveTraitList(const std::string& text, int32_t ntrait,
                                      const std::vector<int32_t>& manifestTraits, std::string& fault);

}  // namespace lodscan
