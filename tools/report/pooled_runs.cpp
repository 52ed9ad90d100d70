// --pool: the permutation maxima of runs of the same inputs and options whose random draws do not overlap, taken together.
#include "report/pooled_runs.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

#include "common/tool_error.h"
#include "report/lodscan_adapter.h"
#include "report/recorded_run.h"

namespace lodscan::report_tool {

namespace {

using toolkit::ToolError;

// The rows a pooled run may differ in.
bool MayDiffer(const std::string& field) {
  // FirstDifference skips only these fields. Every other row must match on both field and index.
  return field == "result_file" || field == "permutations" || field == "seed" || field == "complete";
}

struct RunOfPool {
  std::string file;
  std::string record;
  // Keyed by field name and row index. A later row with the same key replaces an earlier one.
  std::map<std::pair<std::string, int64_t>, std::string> rows;
  int64_t seed = 0;
  // Set by the caller from the count of maxima in the result file, not read from the record.
  size_t permutations = 0;
  int64_t individuals = 0;
};

// Accepts a value only if std::stoll consumed the whole text and the number is not negative. Text
// such as "12x", "-3" or an out-of-range number ends in the ToolError, which carries the row's
// line.
int64_t WholeValue(const std::string& record, const FieldTableRow& row) {
  try {
    std::size_t used = 0;
    const long long value = std::stoll(row.value, &used);
    if (used == row.value.size() && value >= 0) return value;
  } catch (const std::exception&) {
  }
  throw ToolError(toolkit::Place{record, row.line}, row.field + " is not a whole number: " + row.value);
}

// The individuals each permutation shuffles: the record's `individuals`, else the count on
// the data file's second line.
int64_t IndividualsOf(const RunOfPool& run) {
  // The record's own `individuals` row takes precedence over the data file.
  const auto kept = run.rows.find({"individuals", 0});
  if (kept != run.rows.end()) return std::stoll(kept->second);
  const auto data = run.rows.find({"data_file", 0});
  // The data file is found relative to the folder of the result file.
  const std::filesystem::path folder = std::filesystem::path(run.file).parent_path();
  // With no data_file row an empty path is opened, which fails, so the error below is thrown.
  std::ifstream file(data == run.rows.end() ? std::string() : (folder / data->second).string());
  std::string title;
  long long count = -1;
  // The first line is skipped as a title. The count is the next whitespace-separated token after
  // it.
  if (!std::getline(file, title) || !(file >> count) || count < 0) {
    throw ToolError(run.file + ": the number of individuals cannot be read from its data file" +
                    (data != run.rows.end() ? " " + data->second : std::string()) +
                    ", so it cannot be told whether its draws overlap another run's");
  }
  return count;
}

RunOfPool ReadRunOfPool(const std::string& resultFile, size_t permutations) {
  RunOfPool run;
  run.file = resultFile;
  run.record = RunRecordBeside(resultFile);
  if (!std::filesystem::exists(run.record)) {
    throw ToolError(resultFile + ": no run record (" + run.record + "), so it cannot be told what the run was made from");
  }
  for (const FieldTableRow& row : ReadFieldTableRows(run.record)) {
    run.rows[{row.field, row.index}] = row.value;
    if (row.field == "seed" && row.index == 0) run.seed = WholeValue(run.record, row);
  }
  // Only the presence of the row is checked, not its value.
  if (run.rows.count({"complete", 0}) == 0) {
    throw ToolError(resultFile + ": the run stopped before its end (" + run.record +
                    " has no 'complete' row); pool finished runs only");
  }
  run.permutations = permutations;
  run.individuals = IndividualsOf(run);
  return run;
}

// The rows of `b` that differ from `a`'s (but those a pooled run may differ in): the first.
std::string FirstDifference(const RunOfPool& a, const RunOfPool& b) {
  // Both directions are checked, so a row present in only one record also counts as a difference.
  // Only the field name of the first difference, in map order, is returned.
  for (const RunOfPool* x : {&a, &b}) {
    const RunOfPool* y = x == &a ? &b : &a;
    for (const auto& [key, value] : x->rows) {
      if (MayDiffer(key.first)) continue;
      const auto other = y->rows.find(key);
      if (other == y->rows.end() || other->second != value) return key.first;
    }
  }
  return "";
}

}  // namespace

size_t Pool::Permutations() const {
  size_t total = 0;
  // After PoolRuns, this sum equals the size of the pooled permutation maxima.
  for (const PooledRun& run : runs) total += run.permutations;
  return total;
}

Pool PoolRuns(ResultFile& result, const std::vector<std::string>& others) {
  // The report's own run is runs[0], and every other run is compared against it.
  std::vector<RunOfPool> runs{ReadRunOfPool(result.file, result.permutationMaxima.size())};
  std::vector<ResultFile> files;
  for (const std::string& other : others) {
    // The other files are kept aside and their maxima are appended only after every check has
    // passed. A failed pool therefore leaves `result` unchanged.
    files.push_back(ReadResultFile(other));
    runs.push_back(ReadRunOfPool(other, files.back().permutationMaxima.size()));
    const std::string differs = FirstDifference(runs.front(), runs.back());
    if (!differs.empty()) {
      throw ToolError(other + ": a run of other inputs or options than " + result.file + " (their run records differ in " +
                      differs + "); only runs of the same inputs and options pool");
    }
  }
  // Each run's draws: from seed x 10^8 + 1, permutations x individuals of them.
  for (size_t a = 0; a < runs.size(); ++a) {
    for (size_t b = a + 1; b < runs.size(); ++b) {
      // Example: seed 1 with 1000 permutations of 200 individuals ends at 100200000, while seed 2
      // starts at 200000001, so the runs do not overlap. Equal seeds are always rejected, even
      // when one run has no permutations.
      const RunOfPool& low = runs[a].seed <= runs[b].seed ? runs[a] : runs[b];
      const RunOfPool& high = &low == &runs[a] ? runs[b] : runs[a];
      const int64_t lowEnd = low.seed * SEED_SPACING + static_cast<int64_t>(low.permutations) * low.individuals;
      if (low.seed == high.seed || lowEnd > high.seed * SEED_SPACING) {
        throw ToolError(runs[b].file + ": its permutations draw from the stream where " + runs[a].file +
                        "'s do (seeds " + std::to_string(runs[a].seed) + " and " + std::to_string(runs[b].seed) +
                        "): the same permutations would count twice; pool runs of different seeds (lodscan --seed)");
      }
    }
  }
  Pool pool;
  // Kept in the same order as `runs`, with the report's own run first.
  for (size_t k = 0; k < runs.size(); ++k) pool.runs.push_back({runs[k].file, runs[k].seed, runs[k].permutations});
  // Appended in the order of `others`, after the report's own maxima.
  for (const ResultFile& file : files) {
    result.permutationMaxima.insert(result.permutationMaxima.end(), file.permutationMaxima.begin(),
                                    file.permutationMaxima.end());
  }
  return pool;
}

}  // namespace lodscan::report_tool
