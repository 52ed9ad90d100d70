// The plain serial source of fits: each fit made when the run asks for it.
#include <memory>
#include <optional>
#include <utility>

#include "run/fit_source.h"

namespace lodscan {

namespace {

class Serial final : public FitSource {
 public:
  Serial(const RunInputs& in, LikelihoodMode mode) : in_(in), fit_(NewFitState(in, mode)) {}

  FitOutcome NullFit(int64_t, const TraitColumn& y, const CarriedFit& from, int64_t nfree) override {
    return FitWithoutQtl(in_, y.TRAIT.data(), from, nfree, *fit_);
  }

  FitOutcome PositionFit(int64_t, int64_t, const TraitColumn& y, int32_t g, double scanpos,
                         const CarriedFit& from) override {
    return FitAtPosition(in_, y.TRAIT.data(), g, scanpos, from, *fit_);
  }

  void StartPermutations(int64_t, int64_t, PermutationColumns&, std::shared_ptr<const PassOverPlan> plan) override {
    plan_ = std::move(plan);
  }

  // The last position first (it hands on), then the others in the order of their bounds.
  std::optional<SilentScanOutcome> PassingOverScan(int64_t, const TraitColumn& y, const CarriedFit& from) override {
    if (plan_ == nullptr || from.NPAR != in_.NPAR) return std::nullopt;
    const ScanPosition& at = plan_->positions.back();
    const FitOutcome last = FitAtPosition(in_, y.TRAIT.data(), at.g, at.scanpos, from, *fit_);
    if (last.stop != FitStop::None || last.carried.NPAR != from.NPAR) return std::nullopt;
    const std::optional<double> rest = FitRestOfScan(in_, *plan_, y.TRAIT.data(), from, last.LH, *fit_);
    if (!rest) return std::nullopt;
    return SilentScanOutcome{*rest, last.carried};
  }

 private:
  const RunInputs& in_;
  std::unique_ptr<FitState> fit_;
  std::shared_ptr<const PassOverPlan> plan_;
};

}  // namespace

std::unique_ptr<FitSource> SerialFits(const RunInputs& in, LikelihoodMode mode) {
  return std::make_unique<Serial>(in, mode);
}

}  // namespace lodscan
