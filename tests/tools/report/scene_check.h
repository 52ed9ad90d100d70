// Checks of a drawn scene shared by the tests of the pictures.
#pragma once

#include "report/scene.h"

namespace lodscan::report_tool::test {

// Every text lies on the page and overlaps no other (a gtest failure for each that does not).
void ExpectTextsApart(const Scene& scene);

}  // namespace lodscan::report_tool::test
