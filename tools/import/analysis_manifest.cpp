// The folder manifest analysis.tsv, built from the cross as imported.
#include "import/analysis_manifest.h"

#include <fmt/format.h>

namespace lodscan::import {

namespace {

std::string TrueOrFalse(bool v) { return v ? "TRUE" : "FALSE"; }

// The shortest text that reads back to the same double.
std::string RoundTrip(double v) { return fmt::format("{}", v); }

}  // namespace

FieldTable BuildManifest(const ManifestFacts& facts) {
  const Cross& cross = facts.cross;
  FieldTable table;
  table.Add("format", MANIFEST_FORMAT);
  table.Add("source", facts.source);
  table.Add("data_file", facts.dataFile);
  table.Add("parameter_file", facts.parameterFile);
  table.Add("cross", "bc");
  table.Add("genotypes", cross.code1 + "," + cross.code3);
  for (size_t g = 0; g < cross.groups.size(); ++g)
    table.Add("chromosome", static_cast<int64_t>(g + 1), cross.groups[g].chromosome);
  for (size_t g = 0; g < facts.labels.size(); ++g)
    table.Add("label", static_cast<int64_t>(g + 1), std::to_string(facts.labels[g]));
  table.Add("whole_genome", TrueOrFalse(cross.wholeGenome));
  for (size_t k = 0; k < cross.leftOutChromosomes.size(); ++k)
    table.Add("left_out", static_cast<int64_t>(k + 1), cross.leftOutChromosomes[k]);
  const bool measured = facts.transform == TraitTransform::None;
  table.Add("transform", measured ? "none" : "fixed");
  table.Add("trait", 1, cross.traitName);
  table.Add("trait_scale", 1, measured ? RoundTrip(facts.traitScale) : "NA");
  table.Add("trait_offset", 1, measured ? RoundTrip(facts.traitOffset) : "NA");
  return table;
}

}  // namespace lodscan::import
