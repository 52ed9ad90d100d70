// The run record lodscan writes beside its result file: permutations asked, fixed genes, completion.
#include "report/recorded_run.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "common/tool_error.h"
#include "report/field_rows.h"

namespace lodscan::report_tool {

namespace {

// rfind at position 0 is a prefix test, so any text may follow "lodscan run record ". The check
// runs before any other row is read, so a file of another kind is reported as such rather than
// through some later field.
void CheckFormat(const FieldRows& rows) {
  const FieldTableRow* format = rows.Find("format");
  if (format == nullptr) rows.Fail("no 'format' row: not a lodscan run record");
  if (format->value.rfind(RUN_RECORD_FORMAT, 0) != 0)
    rows.Fail(*format, "'" + format->value + "' is not a lodscan run record");
}

std::vector<FixedGene> FixedGenes(const FieldRows& rows) {
  // fixed_group and fixed_position rows are paired by their place in these two lists. A group
  // without a position at the same place fails, and so does a position left over after the last
  // group.
  const std::vector<const FieldTableRow*> groups = rows.Items("fixed_group");
  const std::vector<const FieldTableRow*> positions = rows.Items("fixed_position");
  std::vector<FixedGene> genes;
  for (size_t k = 0; k < groups.size(); ++k) {
    const int64_t group = rows.WholeNumber(*groups[k]);
    // The range check comes before the cast to int, so a group number above the int range is
    // refused instead of being narrowed.
    if (group < 1 || group > std::numeric_limits<int>::max()) rows.Fail(*groups[k], "groups are numbered from 1");
    if (k >= positions.size()) rows.Fail(*groups[k], "fixed gene " + std::to_string(k + 1) + " has no fixed_position row");
    FixedGene gene{static_cast<int>(group), rows.Number(*positions[k]), ""};
    // fixed_chromosome is optional and looked up by index k + 1, so the first gene's name is the
    // row with index 1.
    if (const FieldTableRow* name = rows.Find("fixed_chromosome", static_cast<int64_t>(k) + 1)) gene.chromosome = name->value;
    genes.push_back(gene);
  }
  // Reached only when every group had its position, so positions[groups.size()] is the first
  // position with no group.
  if (positions.size() > groups.size())
    rows.Fail(*positions[groups.size()], "a fixed gene's position without its fixed_group row");
  return genes;
}

// The `trait` rows of a run of many traits (index: the trait's column; the `trait` 0 row
// of a one-trait run is its column, not a name) and their `individuals` rows.
std::vector<RecordTrait> Traits(const FieldRows& rows) {
  std::vector<const FieldTableRow*> named;
  for (const FieldTableRow* row : rows.All("trait"))
    if (row->index != 0) named.push_back(row);
  // Sorting by column with stable_sort keeps the rows of one column in file order and next to each
  // other, so a repeated column shows up as two neighbours in the loop below.
  std::stable_sort(named.begin(), named.end(),
                   [](const FieldTableRow* a, const FieldTableRow* b) { return a->index < b->index; });
  std::vector<RecordTrait> traits;
  for (size_t k = 0; k < named.size(); ++k) {
    const FieldTableRow& row = *named[k];
    if (row.value.empty()) rows.Fail(row, "an empty trait name");
    if (k > 0 && named[k - 1]->index == row.index)
      rows.Fail(named[k - 1]->line > row.line ? *named[k - 1] : row,
                "trait column " + std::to_string(row.index) + " is named twice");
    traits.push_back(RecordTrait{row.index, row.value, std::nullopt, row.line});
  }
  for (const FieldTableRow* row : rows.All("individuals")) {
    // Index 0 is skipped here as it is for trait rows above, so only counts for named columns are
    // matched.
    if (row->index == 0) continue;
    // traits is in column order, so lower_bound finds the column by binary search. A count for a
    // column that no trait row names fails rather than adding a trait.
    const auto at = std::lower_bound(traits.begin(), traits.end(), row->index,
                                     [](const RecordTrait& t, int64_t column) { return t.column < column; });
    if (at == traits.end() || at->column != row->index)
      rows.Fail(*row, "individuals of trait column " + std::to_string(row->index) + ", which has no 'trait' row");
    at->individuals = rows.WholeNumber(*row);
  }
  return traits;
}

}  // namespace

// Only the last extension is replaced: "out/x.tar.res" gives "out/x.tar.run.tsv".
std::string RunRecordBeside(const std::string& resultFile) {
  return std::filesystem::path(resultFile).replace_extension(".run.tsv").string();
}

RunRecord ReadRunRecordFile(const std::string& file) {
  const FieldRows rows(file);
  CheckFormat(rows);
  RunRecord record;
  record.file = file;
  // A field whose row is absent stays unset; a row that is there must parse.
  if (const FieldTableRow* asked = rows.Find("permutations")) record.permutationsAsked = rows.WholeNumber(*asked);
  if (const FieldTableRow* complete = rows.Find("complete")) {
    // Only the exact text TRUE is accepted, so "true" or "FALSE" fails. Without the row, complete
    // stays false and the record counts as Stopped.
    if (complete->value != "TRUE") rows.Fail(*complete, "'" + complete->value + "': a run record's last row is 'complete TRUE'");
    record.complete = true;
  }
  record.fixedGenes = FixedGenes(rows);
  if (const FieldTableRow* lh = rows.Find("fixed_genes_lh")) record.fixedGenesLikelihood = rows.Number(*lh);
  if (const FieldTableRow* cross = rows.Find("cross")) record.cross = cross->value;
  if (const FieldTableRow* list = rows.Find("traits")) record.traitList = list->value;
  record.traits = Traits(rows);
  if (const FieldTableRow* least = rows.Find("min_lod")) record.minLod = rows.Number(*least);
  if (const FieldTableRow* profiles = rows.Find("profiles")) record.profiles = rows.Logical(*profiles);
  return record;
}

void CheckRecordAgainstResult(const RunRecord& record, const ResultFile& result, const MarkerMap* map) {
  // A record that is not Present, because no file lay beside the result, is never compared.
  if (!record.Present()) return;
  const auto mismatch = [&](const std::string& what) {
    throw toolkit::ToolError(toolkit::Place{record.file}, what + ": is it the run record of " + result.file + "?");
  };
  // More permutation lines than asked is always a mismatch. Fewer is a mismatch only for a
  // complete run without fixed genes. With 1000 asked and 998 lines, a complete run with no fixed
  // genes is refused, while a stopped run or one with fixed genes is accepted.
  const auto done = static_cast<int64_t>(result.permutationMaxima.size());
  if (record.permutationsAsked && (done > *record.permutationsAsked ||
                                   (record.complete && record.fixedGenes.empty() && done != *record.permutationsAsked)))
    mismatch(std::to_string(*record.permutationsAsked) + " permutations asked, " + std::to_string(done) +
             " permutation lines in the result file");
  for (const FixedGene& gene : record.fixedGenes) {
    // A fixed gene's group must not be one of the groups the result file scans.
    for (const GroupScan& g : result.groups)
      if (g.group == gene.group) mismatch("a fixed gene in group " + std::to_string(gene.group) + ", which the result file scans");
    // The group number is compared with the map's group count: with 20 groups in the map, group 21
    // is a mismatch and group 20 is not.
    if (map != nullptr && static_cast<size_t>(gene.group) > map->groups.size())
      mismatch("a fixed gene in group " + std::to_string(gene.group) + ", beyond the " +
               std::to_string(map->groups.size()) + " groups of " + map->file);
  }
}

RunRecord ReadRunRecord(const std::string& resultFile) {
  const std::string file = RunRecordBeside(resultFile);
  std::error_code error;
  // The error_code form of exists does not throw. A path that cannot be examined is taken as no
  // record, and the default RunRecord, which is not Present, is returned.
  if (!std::filesystem::exists(file, error)) return RunRecord{};
  return ReadRunRecordFile(file);
}

}  // namespace lodscan::report_tool
