// The folder manifest analysis.tsv, built from the cross as imported.
#include "import/analysis_manifest.h"

#include <fmt/format.h>

#include "import/parameter_file_text.h"

namespace lodscan::import {

namespace {

std::string TrueOrFalse(bool v) { return v ? "TRUE" : "FALSE"; }

// The shortest text that reads back to the same double.
std::string RoundTrip(double v) { return fmt::format("{}", v); }

// One row per trait, c = 1..T.
template <class Value>
void PerTrait(FieldTable& table, const std::string& field, size_t traits, Value value) {
  // Rows are numbered from 1: with 2 traits the field gets rows c = 1 and c = 2.
  for (size_t t = 0; t < traits; ++t) table.Add(field, static_cast<int64_t>(t + 1), value(t));
}

// One row per covariate of the kind (or every one), c = T+1..T+C.
template <class Value>
void PerCovariate(FieldTable& table, const std::string& field, const Cross& cross, const CovariateKind* kind,
                  Value value) {
  for (size_t k = 0; k < cross.covariates.size(); ++k) {
    // A covariate of the other kind is skipped, but its number is still counted.
    if (kind != nullptr && cross.covariates[k].kind != *kind) continue;
    // The column number counts every covariate, so filtering by kind never renumbers: with T = 2
    // and covariates numeric then two-level, covariate_zero gets only c = 4 and covariate_centre
    // only c = 3.
    table.Add(field, static_cast<int64_t>(cross.traits.size() + k + 1), value(cross.covariates[k], k));
  }
}

void TraitRows(FieldTable& table, const ManifestFacts& facts) {
  const Cross& cross = facts.cross;
  const size_t n = cross.traits.size();
  PerTrait(table, "trait", n, [&](size_t t) { return cross.traits[t].name; });
  PerTrait(table, "trait_scale", n, [&](size_t t) {
    // NA marks a trait whose analysed scale does not map back linearly; the offset row below
    // follows the same rule.
    return facts.traits[t].linear ? RoundTrip(facts.traits[t].scale) : std::string("NA");
  });
  PerTrait(table, "trait_offset", n, [&](size_t t) {
    return facts.traits[t].linear ? RoundTrip(facts.traits[t].offset) : std::string("NA");
  });
  // A plain folder has one trait, no covariates and transform none or fixed; its manifest stops
  // after the trait, trait_scale and trait_offset rows.
  const bool plain = n == 1 && cross.covariates.empty() &&
                     (facts.transform == TraitTransform::None || facts.transform == TraitTransform::Fixed);
  if (plain) return;
  // Every trait gets the same transform word, since one transform applies to the whole folder.
  PerTrait(table, "trait_transform", n, [&](size_t) { return TransformWord(facts.transform); });
  PerTrait(table, "trait_missing", n, [&](size_t t) { return std::to_string(cross.traits[t].missing); });
}

void CovariateRows(FieldTable& table, const Cross& cross) {
  // Named locals are needed because PerCovariate takes the kind by pointer, with nullptr meaning
  // every covariate.
  const CovariateKind twoLevel = CovariateKind::TwoLevel, numeric = CovariateKind::Numeric;
  PerCovariate(table, "covariate", cross, nullptr, [](const Covariate& c, size_t) { return c.name; });
  PerCovariate(table, "covariate_parameter", cross, nullptr,
               [](const Covariate&, size_t k) { return std::to_string(CovariateParameter(static_cast<int>(k) + 1)); });
  PerCovariate(table, "covariate_kind", cross, nullptr, [](const Covariate& c, size_t) {
    return std::string(c.kind == CovariateKind::TwoLevel ? "two-level" : "numeric");
  });
  PerCovariate(table, "covariate_zero", cross, &twoLevel, [](const Covariate& c, size_t) { return c.zero; });
  PerCovariate(table, "covariate_one", cross, &twoLevel, [](const Covariate& c, size_t) { return c.one; });
  PerCovariate(table, "covariate_centre", cross, &numeric,
               [](const Covariate& c, size_t) { return RoundTrip(c.centre); });
}

}  // namespace

FieldTable BuildManifest(const ManifestFacts& facts) {
  const Cross& cross = facts.cross;
  FieldTable table;
  // The order of these Add calls is the row order of the manifest, so a reader of analysis.tsv
  // relies on it.
  table.Add("format", MANIFEST_FORMAT);
  table.Add("source", facts.source);
  table.Add("data_file", facts.dataFile);
  table.Add("parameter_file", facts.parameterFile);
  table.Add("cross", CrossWord(cross.type));
  // Codes "A" and "B" give the single value "A,B".
  table.Add("genotypes", cross.code1 + "," + cross.code3);
  for (size_t g = 0; g < cross.groups.size(); ++g)
    table.Add("chromosome", static_cast<int64_t>(g + 1), cross.groups[g].chromosome);
  for (size_t g = 0; g < facts.labels.size(); ++g)
    table.Add("label", static_cast<int64_t>(g + 1), std::to_string(facts.labels[g]));
  table.Add("whole_genome", TrueOrFalse(cross.wholeGenome));
  for (size_t k = 0; k < cross.leftOutChromosomes.size(); ++k)
    table.Add("left_out", static_cast<int64_t>(k + 1), cross.leftOutChromosomes[k]);
  table.Add("transform", TransformWord(facts.transform));
  // Trait rows come before covariate rows; each helper adds one field for all columns before the
  // next field, which keeps each field's rows together.
  TraitRows(table, facts);
  CovariateRows(table, cross);
  return table;
}

}  // namespace lodscan::import
