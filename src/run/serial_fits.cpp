// The plain serial source of fits: each fit made when the run asks for it.
#include <memory>

#include "run/fit_source.h"

namespace lodscan {

namespace {

class Serial final : public FitSource {
 public:
  Serial(const RunInputs& in, LikelihoodMode mode) : in_(in), fit_(NewFitState(in, mode)) {}

  FitOutcome NullFit(const TraitColumn& y, const CarriedFit& from, int64_t nfree) override {
    return FitWithoutQtl(in_, y.TRAIT.data(), from, nfree, *fit_);
  }

  FitOutcome PositionFit(int64_t, const TraitColumn& y, int32_t g, double scanpos, const CarriedFit& from) override {
    return FitAtPosition(in_, y.TRAIT.data(), g, scanpos, from, *fit_);
  }

 private:
  const RunInputs& in_;
  std::unique_ptr<FitState> fit_;
};

}  // namespace

std::unique_ptr<FitSource> SerialFits(const RunInputs& in, LikelihoodMode mode) {
  return std::make_unique<Serial>(in, mode);
}

}  // namespace lodscan
