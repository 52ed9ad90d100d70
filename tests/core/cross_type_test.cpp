// The populations lodscan analyses: their manifest names and their lines' recombination fractions.
#include "core/cross_type.h"

#include <gtest/gtest.h>

#include <cstring>

namespace lodscan {
namespace {

TEST(CrossType, NamesReadBackAndOthersAreRefused) {
  for (CrossType cross :
       {CrossType::Backcross, CrossType::DoubledHaploid, CrossType::RilSelfing, CrossType::RilSibMating}) {
    EXPECT_EQ(CrossOfCode(CrossCode(cross)), cross) << CrossCode(cross);
  }
  for (const char* other : {"", "f2", "BC", "ril", "riself ", "4way", "ri8sib"}) {
    EXPECT_FALSE(CrossOfCode(other).has_value()) << "'" << other << "'";
  }
}

// One meiosis keeps r; the lines' fractions rise from 0 with twice (selfing) and four times
// (sib mating) its slope, and reach 1/2 with it, so that probabilities stay within [0, 1].
TEST(CrossType, LinesFractionsBetweenZeroAndOneHalf) {
  const struct {
    CrossType cross;
    double slope;
  } crosses[] = {{CrossType::Backcross, 1.0},
                 {CrossType::DoubledHaploid, 1.0},
                 {CrossType::RilSelfing, 2.0},
                 {CrossType::RilSibMating, 4.0}};
  for (const auto& c : crosses) {
    EXPECT_EQ(LinesFraction(c.cross, 0.0), 0.0) << CrossCode(c.cross);
    EXPECT_DOUBLE_EQ(LinesFraction(c.cross, 0.5), 0.5) << CrossCode(c.cross);
    EXPECT_NEAR(LinesFraction(c.cross, 1e-9) / 1e-9, c.slope, 1e-6) << CrossCode(c.cross);
    double before = 0.0;
    for (double r = 0.01; r <= 0.5; r += 0.01) {
      const double R = LinesFraction(c.cross, r);
      EXPECT_GT(R, before) << CrossCode(c.cross) << " at " << r;
      EXPECT_LE(R, 0.5) << CrossCode(c.cross) << " at " << r;
      before = R;
    }
  }
  for (double r : {0.047581289970785595759, 0.3, 0.5}) {
    const double bc = LinesFraction(CrossType::Backcross, r);
    const double dh = LinesFraction(CrossType::DoubledHaploid, r);
    EXPECT_EQ(std::memcmp(&bc, &r, sizeof r), 0);
    EXPECT_EQ(std::memcmp(&dh, &r, sizeof r), 0);
  }
}

}  // namespace
}  // namespace lodscan
