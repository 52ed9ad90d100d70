// The run record lodscan writes beside its result file: permutations asked, fixed genes, completion.
#include "report/recorded_run.h"

#include <filesystem>
#include <limits>

#include "common/tool_error.h"
#include "report/field_rows.h"

namespace lodscan::report_tool {

namespace {

void CheckFormat(const FieldRows& rows) {
  const FieldTableRow* format = rows.Find("format");
  if (format == nullptr) rows.Fail("no 'format' row: not a lodscan run record");
  if (format->value.rfind(RUN_RECORD_FORMAT, 0) != 0)
    rows.Fail(*format, "'" + format->value + "' is not a lodscan run record");
}

std::vector<FixedGene> FixedGenes(const FieldRows& rows) {
  const std::vector<const FieldTableRow*> groups = rows.Items("fixed_group");
  const std::vector<const FieldTableRow*> positions = rows.Items("fixed_position");
  std::vector<FixedGene> genes;
  for (size_t k = 0; k < groups.size(); ++k) {
    const int64_t group = rows.WholeNumber(*groups[k]);
    if (group < 1 || group > std::numeric_limits<int>::max()) rows.Fail(*groups[k], "groups are numbered from 1");
    if (k >= positions.size()) rows.Fail(*groups[k], "fixed gene " + std::to_string(k + 1) + " has no fixed_position row");
    FixedGene gene{static_cast<int>(group), rows.Number(*positions[k]), ""};
    if (const FieldTableRow* name = rows.Find("fixed_chromosome", static_cast<int64_t>(k) + 1)) gene.chromosome = name->value;
    genes.push_back(gene);
  }
  if (positions.size() > groups.size())
    rows.Fail(*positions[groups.size()], "a fixed gene's position without its fixed_group row");
  return genes;
}

}  // namespace

std::string RunRecordBeside(const std::string& resultFile) {
  return std::filesystem::path(resultFile).replace_extension(".run.tsv").string();
}

RunRecord ReadRunRecordFile(const std::string& file) {
  const FieldRows rows(file);
  CheckFormat(rows);
  RunRecord record;
  record.file = file;
  if (const FieldTableRow* asked = rows.Find("permutations")) record.permutationsAsked = rows.WholeNumber(*asked);
  if (const FieldTableRow* complete = rows.Find("complete")) {
    if (complete->value != "TRUE") rows.Fail(*complete, "'" + complete->value + "': a run record's last row is 'complete TRUE'");
    record.complete = true;
  }
  record.fixedGenes = FixedGenes(rows);
  if (const FieldTableRow* lh = rows.Find("fixed_genes_lh")) record.fixedGenesLikelihood = rows.Number(*lh);
  if (const FieldTableRow* cross = rows.Find("cross")) record.cross = cross->value;
  return record;
}

void CheckRecordAgainstResult(const RunRecord& record, const ResultFile& result, const MarkerMap* map) {
  if (!record.Present()) return;
  const auto mismatch = [&](const std::string& what) {
    throw toolkit::ToolError(toolkit::Place{record.file}, what + ": is it the run record of " + result.file + "?");
  };
  const auto done = static_cast<int64_t>(result.permutationMaxima.size());
  if (record.permutationsAsked && (done > *record.permutationsAsked ||
                                   (record.complete && record.fixedGenes.empty() && done != *record.permutationsAsked)))
    mismatch(std::to_string(*record.permutationsAsked) + " permutations asked, " + std::to_string(done) +
             " permutation lines in the result file");
  for (const FixedGene& gene : record.fixedGenes) {
    for (const GroupScan& g : result.groups)
      if (g.group == gene.group) mismatch("a fixed gene in group " + std::to_string(gene.group) + ", which the result file scans");
    if (map != nullptr && static_cast<size_t>(gene.group) > map->groups.size())
      mismatch("a fixed gene in group " + std::to_string(gene.group) + ", beyond the " +
               std::to_string(map->groups.size()) + " groups of " + map->file);
  }
}

RunRecord ReadRunRecord(const std::string& resultFile) {
  const std::string file = RunRecordBeside(resultFile);
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return RunRecord{};
  return ReadRunRecordFile(file);
}

}  // namespace lodscan::report_tool
