// The folder manifest lodscan-import writes (analysis.tsv): each group's chromosome, and whether that is the whole genome.
#include "report/folder_manifest.h"

#include <charconv>
#include <filesystem>
#include <limits>

#include "common/tool_error.h"
#include "report/field_rows.h"

namespace lodscan::report_tool {

namespace {

// rfind with position 0 is a prefix test: the value only has to begin with FOLDER_MANIFEST_FORMAT,
// so a longer value that starts with it passes.
void CheckFormat(const FieldRows& rows) {
  const FieldTableRow* format = rows.Find("format");
  if (format == nullptr) rows.Fail("no 'format' row: not the manifest of a lodscan analysis folder");
  if (format->value.rfind(FOLDER_MANIFEST_FORMAT, 0) != 0)
    rows.Fail(*format, "'" + format->value + "' is not the manifest of a lodscan analysis folder");
}

// Having no label rows is allowed and gives no labels. Once there are any, there must be one per
// chromosome row; any int is accepted, negative numbers included.
std::vector<int> Labels(const FieldRows& rows, size_t groups) {
  const std::vector<const FieldTableRow*> items = rows.Items("label");
  if (items.empty()) return {};
  if (items.size() != groups)
    rows.Fail(*items.back(), std::to_string(items.size()) + " label rows for " + std::to_string(groups) + " chromosome rows");
  std::vector<int> labels;
  for (const FieldTableRow* row : items) {
    int label = 0;
    const auto [end, error] = std::from_chars(row->value.data(), row->value.data() + row->value.size(), label);
    if (row->value.empty() || error != std::errc() || end != row->value.data() + row->value.size())
      rows.Fail(*row, "'" + row->value + "' is not a group label (a whole number)");
    labels.push_back(label);
  }
  return labels;
}

}  // namespace

// The format is checked first, then at least one chromosome is required, because the number of
// label rows is judged against the chromosome rows.
FolderManifest ReadFolderManifestFile(const std::string& file) {
  const FieldRows rows(file);
  CheckFormat(rows);
  FolderManifest manifest;
  manifest.file = file;
  for (const FieldTableRow* row : rows.Items("chromosome")) {
    if (row->value.empty()) rows.Fail(*row, "an empty chromosome name");
    manifest.chromosomes.push_back(row->value);
  }
  if (manifest.chromosomes.empty()) rows.Fail("no 'chromosome' rows: the manifest names no chromosome");
  manifest.labels = Labels(rows, manifest.chromosomes.size());
  // whole_genome is looked up at index 0 and may be missing, which leaves the struct's default.
  if (const FieldTableRow* whole = rows.Find("whole_genome")) manifest.wholeGenome = rows.Logical(*whole);
  // left_out rows, when there are any, must be numbered 1 to n in order like the chromosome rows.
  for (const FieldTableRow* row : rows.Items("left_out")) manifest.leftOut.push_back(row->value);
  for (const FieldTableRow* row : rows.All("trait"))
    if (row->index >= 1) manifest.traits.emplace_back(row->index, row->value);
  return manifest;
}

FolderManifest ReadFolderManifest(const std::string& resultFile) {
  // The manifest is looked for in the result file's folder. A bare "x.res" has an empty parent, so
  // the name is relative to the current folder.
  const std::filesystem::path file = std::filesystem::path(resultFile).parent_path() / FOLDER_MANIFEST;
  std::error_code error;
  // A check that fails counts as no manifest, since the error_code overload returns false.
  if (!std::filesystem::exists(file, error)) return FolderManifest{};
  return ReadFolderManifestFile(file.string());
}

void CheckManifestAgainstMap(const FolderManifest& manifest, const MarkerMap& map) {
  const auto mismatch = [&](const std::string& what) {
    throw toolkit::ToolError(toolkit::Place{manifest.file},
                             what + ": is it the manifest of the folder of " + map.file + "?");
  };
  // The counts are compared first, so every labels[g] below has a group in map.groups to compare
  // with. A manifest without labels skips the loop entirely.
  if (manifest.chromosomes.size() != map.groups.size())
    mismatch(std::to_string(manifest.chromosomes.size()) + " chromosomes where " + map.file + " has " +
             std::to_string(map.groups.size()) + " groups");
  for (size_t g = 0; g < manifest.labels.size(); ++g) {
    if (manifest.labels[g] != map.groups[g].label)
      mismatch("group " + std::to_string(g + 1) + " has the label " + std::to_string(manifest.labels[g]) + " where " +
               map.file + " gives it " + std::to_string(map.groups[g].label));
  }
}

}  // namespace lodscan::report_tool
