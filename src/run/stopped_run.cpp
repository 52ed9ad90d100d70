// A run that stopped before its end, continued by --resume: what it left, read before its files are replaced.
#include "run/stopped_run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "report/report_lines.h"
#include "report/run_end.h"
#include "run/part_file.h"
#include "run/run_record_file.h"

namespace lodscan {

namespace {

[[noreturn]] void Refuse(const std::string& message) { throw RunEnd{EXIT_ENDED_EARLY, "lodscan: " + message + "\n"}; }

std::optional<std::string> FileBytes(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  if (!file) return std::nullopt;
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::optional<CountChange> ReadCountChange(const std::string& name) {
  const std::optional<std::string> bytes = FileBytes(name);
  if (!bytes) return std::nullopt;
  auto parsed = ParseFieldTable(*bytes);
  const FieldTable* table = std::get_if<FieldTable>(&parsed);
  const FieldRow* perm = table != nullptr ? table->Find("permutation") : nullptr;
  const FieldRow* fit = table != nullptr ? table->Find("fit") : nullptr;
  CountChange change;
  if (perm == nullptr || fit == nullptr || !ReadCarriedFit(fit->value, change.fit)) {
    Refuse(name + ": does not read as the permutation where the parameter count dropped; the run cannot be resumed");
  }
  try {
    change.perm = std::stoll(perm->value);
  } catch (const std::exception&) {
    Refuse(name + ": the permutation does not read; the run cannot be resumed");
  }
  return change;
}

// Whether `line` is a permutation line of number k: the bytes before its value those of
// such a line, its value ten characters of a written number.
bool IsPermutationLine(const std::string& line, int64_t k) {
  const std::string model = PermutationLineText(static_cast<int32_t>(k), 0.0, 0.0);
  constexpr std::size_t VALUE = 10;
  if (line.size() != model.size() || model.size() < VALUE) return false;
  const std::size_t head = model.size() - VALUE;
  if (line.compare(0, head, model, 0, head) != 0) return false;
  return line.find_first_not_of(" -.0123456789*", head) == std::string::npos;
}

// Every row of `rows` is the row of `expected` at its place.
bool SamePrefix(const std::vector<FieldRow>& rows, const std::vector<FieldRow>& expected) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r >= expected.size() || rows[r].field != expected[r].field || rows[r].index != expected[r].index ||
        rows[r].value != expected[r].value) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string CountChangeName(const std::string& result) {
  std::filesystem::path name(result);
  name.replace_extension(".count.tsv");
  return name.string();
}

void WriteCountChange(const std::string& name, const CountChange& change) {
  FieldTable table;
  table.Add("permutation", std::to_string(change.perm));
  table.Add("count", std::to_string(change.fit.NPAR));
  table.Add("fit", CarriedFitText(change.fit));
  const std::string temporary = name + ".new";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  const std::string text = table.Text();
  const bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (file != nullptr && std::fclose(file) == 0 && written && std::rename(temporary.c_str(), name.c_str()) == 0) return;
  std::remove(temporary.c_str());
  RuntimeError(ERR_WRITE, ("WRITE(" + name + ")").c_str(), "the permutation where the count dropped cannot be written");
}

StoppedRun ReadStoppedRun(const std::string& result, const FieldTable& record) {
  const std::string recordName = RunRecordName(result);
  const std::optional<std::string> bytes = FileBytes(recordName);
  if (!bytes) Refuse(recordName + ": no run record to resume from (--resume continues a run that stopped)");
  // A run killed while its record's first rows were written leaves a record cut short: its
  // unfinished last line goes, and a record of none or only some of this run's first rows,
  // each as this run writes it, is a run that made nothing to keep: it is made anew.
  std::string text = *bytes;
  if (!text.empty() && text.back() != '\n') {
    const std::size_t end = text.rfind('\n');
    text.erase(end == std::string::npos ? 0 : end + 1);
  }
  if (text.empty()) return StoppedRun{};
  auto parsed = ParseFieldTable(text);
  if (const auto* fault = std::get_if<FieldTableFault>(&parsed)) {
    Refuse(recordName + ", line " + std::to_string(fault->line) + ": not a run record: " + fault->what);
  }
  const FieldTable& table = std::get<FieldTable>(parsed);
  const std::vector<FieldRow>& rows = table.Rows();
  const std::vector<FieldRow>& expected = record.Rows();
  if (rows.size() < expected.size() && SamePrefix(rows, expected)) return StoppedRun{};
  for (std::size_t r = 0; r < expected.size(); ++r) {
    const FieldRow& want = expected[r];
    if (r >= rows.size() || rows[r].field != want.field || rows[r].index != want.index || rows[r].value != want.value) {
      const FieldRow* theirs = table.Find(want.field, want.index);
      Refuse(recordName + ": the run was made from other inputs or options than these: its " + want.field + " is " +
             (theirs != nullptr ? "'" + theirs->value + "'" : "missing") + ", this run's is '" + want.value +
             "'; give the stopped run's own options");
    }
  }
  if (table.Find("complete") != nullptr) Refuse(recordName + ": the run finished; there is nothing to resume");
  StoppedRun stopped;
  stopped.result = FileBytes(result).value_or(std::string());
  stopped.change = ReadCountChange(CountChangeName(result));
  return stopped;
}

std::vector<std::string> CompletePermutationLines(const std::string& bytes, std::size_t prefix) {
  std::vector<std::string> lines;
  std::size_t at = prefix;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) break;
    std::string line = bytes.substr(at, end - at);
    if (!IsPermutationLine(line, static_cast<int64_t>(lines.size()) + 1)) break;
    lines.push_back(std::move(line));
    at = end + 2;
  }
  return lines;
}

}  // namespace lodscan
