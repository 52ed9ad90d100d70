// The first line at which two outputs differ, told in a few lines for a test failure.
#pragma once

#include <string>

namespace lodscan::test {

// Empty when the texts are the same bytes. Otherwise the number of the first line (split
// at LF) that differs, with both versions of it, control characters shown as escapes
// (\r for CR), or which text ends first.
std::string FirstDifference(const std::string& expected, const std::string& actual);

}  // namespace lodscan::test
