// The names a user knows the groups by: the chromosome names of the folder's analysis.tsv, else the data file's labels.
#include "run/group_names.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

#include "core/field_table.h"

namespace lodscan {

namespace {

// Entry 0 stays empty so that name[g] is group g's label for g from 1 to NGROUP.
GroupNames Labels(const RunInputs& in) {
  GroupNames names;
  names.name.assign(static_cast<std::size_t>(in.NGROUP) + 1, "");
  for (int32_t g = 1; g <= in.NGROUP; ++g) names.name[static_cast<std::size_t>(g)] = std::to_string(GroupLabel(in, g));
  return names;
}

// Why the manifest's table does not describe the data file's groups; empty when it does.
std::string Mismatch(const RunInputs& in, const FieldTable& table, const std::string& dataName,
                     std::vector<std::string>& names) {
  // The row count is checked first, then that each index lies in 1..NGROUP and is met only once.
  // For NGROUP 3, rows 1, 2, 2 pass the count but stop at the second 2. Names are filled in as the
  // rows pass, but the caller uses them only when the answer is empty.
  const std::vector<const FieldRow*> chromosomes = table.FindAll("chromosome");
  const std::string groups = dataName + " has " + std::to_string(in.NGROUP) + " groups";
  if (chromosomes.size() != static_cast<std::size_t>(in.NGROUP)) {
    return "it names " + std::to_string(chromosomes.size()) + " chromosomes where " + groups;
  }
  std::vector<bool> named(names.size(), false);
  for (const FieldRow* row : chromosomes) {
    if (row->index < 1 || row->index > in.NGROUP || named[static_cast<std::size_t>(row->index)]) {
      return "its chromosome rows are not one for each group 1 to " + std::to_string(in.NGROUP) + " (" + groups +
             ")";
    }
    named[static_cast<std::size_t>(row->index)] = true;
    names[static_cast<std::size_t>(row->index)] = row->value;
  }
  // A label row whose index is out of range is passed over, and a group without a label row is not
  // checked.
  for (const FieldRow* row : table.FindAll("label")) {
    if (row->index < 1 || row->index > in.NGROUP) continue;
    const std::string label = std::to_string(GroupLabel(in, static_cast<int32_t>(row->index)));
    if (row->value != label) {
      return "it gives group " + std::to_string(row->index) + " the label " + row->value + " where " + dataName +
             " has " + label;
    }
  }
  return "";
}

}  // namespace

// GRPEND[g-1] is the last marker before group g, so one past it is group g's first marker: with
// GRPEND 0, 5, 9, group 2 starts at marker 6.
int32_t GroupLabel(const RunInputs& in, int32_t g) { return in.LG[static_cast<std::size_t>(in.GRPEND[g - 1] + 1)]; }

GroupNames NamesOfGroups(const RunInputs& in, const std::string& manifest, const std::string& dataName) {
  GroupNames names = Labels(in);
  std::error_code error;
  // The error_code form keeps exists from throwing, and a manifest that is not there, or cannot be
  // looked at, gives the labels with no warning.
  if (!std::filesystem::exists(manifest, error)) return names;
  const std::string why = manifest + " is not used; the groups are named by their labels in " + dataName + ": ";
  // A file that fails to open leaves the stream failed, so the check below warns that it cannot be
  // read.
  std::ifstream file(manifest, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  if (!file) {
    names.warning = why + "it cannot be read";
    return names;
  }
  const std::variant<FieldTable, FieldTableFault> table = ParseFieldTable(text.str());
  if (const auto* fault = std::get_if<FieldTableFault>(&table)) {
    names.warning = why + "line " + std::to_string(fault->line) + ": " + fault->what;
    return names;
  }
  // This is sized like names.name, so a good manifest's names replace the labels index for index.
  std::vector<std::string> chromosomes(static_cast<std::size_t>(in.NGROUP) + 1);
  const std::string mismatch = Mismatch(in, std::get<FieldTable>(table), dataName, chromosomes);
  if (!mismatch.empty()) {
    names.warning = why + mismatch;
    return names;
  }
  names.name = chromosomes;
  names.fromManifest = true;
  return names;
}

}  // namespace lodscan
