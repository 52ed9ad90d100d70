// Checks of a drawn scene shared by the tests of the pictures.
#include "scene_check.h"

#include <gtest/gtest.h>

namespace lodscan::report_tool::test {

void ExpectTextsApart(const Scene& scene) {
  // Every pair is checked once, by j > i.
  const auto texts = scene.All<SceneText>();
  for (size_t i = 0; i < texts.size(); ++i) {
    const SceneText& a = *texts[i];
    // Only the horizontal bounds are checked against the scene; top and height are not held to any
    // scene height.
    EXPECT_GE(a.left, 0) << a.text;
    EXPECT_LE(a.left + a.width, scene.width) << a.text;
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const SceneText& b = *texts[j];
      // Strict comparisons on both axes, so boxes that only share an edge do not count as
      // overlapping.
      const bool overlap = a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
                           b.top < a.top + a.height;
      EXPECT_FALSE(overlap) << "'" << a.text << "' (" << a.role << ") and '" << b.text << "' (" << b.role << ")";
    }
  }
}

}  // namespace lodscan::report_tool::test
