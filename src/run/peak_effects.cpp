// The genotype effect at each scanned group's peak in the trait's units, its standard error and share of variance.
#include "run/peak_effects.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/qtl_probability.h"
#include "report/run_record.h"
#include "model/fit_steps.h"
#include "run/gene_parameters.h"

namespace lodscan {

namespace {

constexpr char MISSING[] = "NA";
constexpr char HEADER[] =
    "group\tchromosome\tposition\tlod\teffect\tse\tvariance_explained\tindividuals\tscale\tunit\n";

// 100 (1 - 10^(-2 LOD / n)), as R/qtl's fitqtl gives the model's share of the variance.
double VarianceExplained(double lod, int32_t n) {
  if (n <= 0) return 0.0;
  const long double exponent = -2.0L * lod / n * std::log(10.0L);
  return static_cast<double>(-100.0L * std::expm1(exponent));
}

// The probability columns of the model at a peak: the peak's own (slot 3), then each fixed
// gene whose effect the fits move.
std::vector<const double*> ModelColumns(const RunInputs& in, const FitState& fit) {
  std::vector<const double*> columns{fit.PQ[NSLOT]};
  for (int32_t j = 1; j <= in.NFIX && j <= MAX_FIX; ++j) {
    if (in.FREEFIT[EffectOf(j)] != 0) columns.push_back(fit.PQ[j]);
  }
  return columns;
}

// A number as written, NA for none (or one that is not finite: the LOD of a position whose
// fits never left their infeasible start gives no share of variance).
std::string Number(const std::optional<double>& value, double factor = 1.0) {
  return value && std::isfinite(*value * factor) ? RoundTripText(*value * factor) : MISSING;
}

}  // namespace

std::vector<PeakEffect> EffectsAtPeaks(const RunInputs& in, const TraitColumn& y, const std::vector<ScanPeak>& peaks,
                                       const GroupNames& names) {
  std::vector<PeakEffect> effects;
  const std::unique_ptr<FitState> fit = NewFitState(in, LikelihoodMode::Exact);
  const int32_t n = std::min(IndividualsInTable(in), y.n);
  for (const ScanPeak& peak : peaks) {
    PeakEffect effect;
    effect.peak = peak;
    const auto g = static_cast<std::size_t>(peak.g);
    effect.chromosome = g < names.name.size() ? names.name[g] : std::to_string(peak.g);
    PlaceGeneSlots(in, peak.g, peak.position, fit->slots);
    // Every peak is a position the scan has fitted, so its slots lie in intervals.
    if (FillQtlProbabilities(in, *fit)) {
      // The covariates' columns join the regression: the effect is the QTL's, adjusted for them.
      std::vector<const double*> columns = ModelColumns(in, *fit);
      for (int32_t k = 1; k <= in.NCOVAR; ++k) {
        columns.push_back(y.TRAIT.data() + static_cast<std::size_t>(k) * (static_cast<std::size_t>(y.n) + 1));
      }
      effect.fit = FitEffect(y.TRAIT.data(), n, columns);
    }
    effect.varianceExplained = VarianceExplained(peak.lod, n);
    effects.push_back(effect);
  }
  return effects;
}

std::string EffectsTableText(const RunInputs& in, const std::vector<PeakEffect>& effects) {
  const TraitScale& scale = in.traitScale;
  const std::string tail =
      std::string(EffectScaleName(scale.scale)) + "\t" + (scale.unit.empty() ? MISSING : scale.unit) + "\n";
  std::string text = HEADER;
  for (const PeakEffect& e : effects) {
    text += std::to_string(e.peak.g) + "\t" + e.chromosome + "\t" + RoundTripText(e.peak.position) + "\t" +
            Number(e.peak.lod) + "\t" + Number(e.fit.effect, scale.factor) + "\t" +
            Number(e.fit.standardError, scale.factor) + "\t" + Number(e.varianceExplained) + "\t" +
            std::to_string(e.fit.individuals) + "\t" + tail;
  }
  return text;
}

}  // namespace lodscan
