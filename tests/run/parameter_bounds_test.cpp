// The start-value bound rule of the parameter file.
#include <gtest/gtest.h>

#include "input/parameter_file.h"
#include <memory>

namespace lodscan {
namespace {

TEST(ParameterBounds, FreeStartsStrictlyInsideHeldMayStartOnABound) {
  struct {
    int32_t free;
    double x, gl, gr;
    bool outside;
  } cases[] = {
      {1, 0.0, -1.0, 1.0, false}, {1, -1.0, -1.0, 1.0, true}, {1, 1.0, -1.0, 1.0, true},
      {0, -1.0, -1.0, 1.0, false}, {0, 1.0, -1.0, 1.0, false}, {0, 1.5, -1.0, 1.0, true},
      {0, -1.5, -1.0, 1.0, true},
      {2, 1.0, -1.0, 1.0, true},  // any nonzero flag counts as free
      {0, 0.0, 0.0, 0.0, false},  // on both bounds: left to the bound-order test
  };
  for (const auto& c : cases) {
    const auto inputs = std::make_unique<RunInputs>();
    RunInputs& in = *inputs;
    in.FREE[1] = c.free;
    in.X[1] = c.x;
    in.GL[1] = c.gl;
    in.GR[1] = c.gr;
    EXPECT_EQ(StartOutOfBounds(in, 1), c.outside) << c.free << " " << c.x << " in " << c.gl << ".." << c.gr;
  }
}

}  // namespace
}  // namespace lodscan
