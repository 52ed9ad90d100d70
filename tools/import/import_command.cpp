// The import from start to end: read and check everything, then write the folder at once.
#include "import/import_command.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/tool_main.h"
#include "common/whole_file.h"
#include "import/analysis_manifest.h"
#include "import/control_file_text.h"
#include "import/cross_reader.h"
#include "import/data_file_text.h"
#include "import/folder_read_back.h"
#include "import/group_labels.h"
#include "common/tool_error.h"
#include "import/import_summary.h"
#include "import/marker_table.h"
#include "import/measured_trait.h"
#include "import/parameter_file_text.h"
#include "run/trait_resolution.h"

namespace lodscan::import {

using toolkit::Fail;
using toolkit::Place;
using toolkit::FolderFile;

namespace fs = std::filesystem;

namespace {

constexpr size_t MAX_STEM = 64;
constexpr const char* FALLBACK_STEM = "cross";

// The CSV's name without extension when it makes a plain file name, else "cross".
std::string FileStem(const std::string& csv) {
  const std::string stem = fs::path(csv).stem().string();
  const bool plain =
      !stem.empty() && stem.size() <= MAX_STEM && stem[0] != '.' &&
      stem.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._+-") == std::string::npos;
  return plain ? stem : FALLBACK_STEM;
}

// Control characters would break the one-line headings.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return text;
}

// The file's bytes, at most `limit` (the reader refuses a file beyond it where it passes it).
std::string ReadText(std::istream& in, const std::string& file, std::uint64_t limit) {
  std::string text;
  char chunk[1 << 16];
  while (text.size() < limit && in.read(chunk, sizeof chunk).gcount() > 0) {
    const std::uint64_t got = static_cast<std::uint64_t>(in.gcount());
    text.append(chunk, static_cast<size_t>(std::min<std::uint64_t>(got, limit - text.size())));
  }
  if (in.bad()) Fail(Place{file}, "a read error");
  return text;
}

// Opens the CSV, checks that the folder can be made, then reads the cross.
Cross ReadCrossFile(const ImportOptions& options, const fs::path& dir) {
  std::error_code error;
  if (fs::is_directory(options.csv, error)) Fail(Place{options.csv}, "is a folder, not a CSV file");
  std::ifstream in(options.csv, std::ios::binary);
  if (!in) Fail(Place{options.csv}, std::string("cannot open: ") + std::strerror(errno));
  toolkit::CheckFolderFree(dir);
  const std::string text = ReadText(in, options.csv, options.maxBytes + 1);
  return ReadCross(text, options.csv, options.choices, options.maxBytes);
}

// The values as written must keep the trait for the program's fits.
TraitScale CheckedScale(const Cross& cross, const std::vector<double>& written, TraitTransform transform) {
  const TraitScale scale = ScaleOf(written);
  if (!std::isfinite(scale.variance) || !std::isfinite(scale.mean))
    Fail(Place{cross.file}, "the values of trait " + cross.traitName + " are too large for the program's fit");
  if (transform == TraitTransform::Fixed) {
    const TraitSpread spread = SpreadOf(written);
    if (!spread.resolved) Fail(Place{cross.file}, UnresolvedTraitText("trait " + cross.traitName, spread));
  }
  return scale;
}

// The trait values for the data file under the transformation chosen; `measured` gets what
// the program's transformation must make of them and the way back (--transform none), or
// stays empty.
WrittenTrait TraitToWrite(const Cross& cross, TraitTransform transform, MeasuredTrait& measured) {
  std::vector<double> values;
  for (const auto& i : cross.individuals) values.push_back(i.trait);
  if (std::all_of(values.begin(), values.end(), [&](double y) { return y == values.front(); }))
    Fail(Place{cross.file}, "every individual kept has the same value of trait " + cross.traitName + ": nothing to map");
  if (transform == TraitTransform::Fixed) return WrittenTrait{values, cross.traitDecimals};
  measured = MeasuredTraitValues(values);
  return WrittenTrait{measured.written, MEASURED_DECIMALS};
}

std::string ChromosomeList(const Cross& cross) {
  std::string list;
  for (const auto& g : cross.groups) list += " " + g.chromosome;
  return list;
}

std::string DataTitle(const std::string& source, const std::string& trait, const Cross& cross,
                      TraitTransform transform) {
  const std::string how =
      transform == TraitTransform::None
          ? "; as measured (values written so that the program's fixed transformation gives them standardised)"
          : "";
  return OneLine("Imported from " + source + ": trait " + trait + how + "; chromosomes" + ChromosomeList(cross));
}

// Writes the folder whole, then reads it back as the program does; a difference takes it away again.
void WriteCheckedFolder(const fs::path& dir, const std::vector<FolderFile>& files, const MeantFolder& meant) {
  toolkit::WriteFolderWhole(dir, files);
  try {
    ReadFolderBack(dir, meant);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    throw;
  }
}

void Import(const ImportOptions& options, const fs::path& dir, std::ostream& out, std::ostream& err) {
  const Cross cross = ReadCrossFile(options, dir);
  const TraitTransform transform = options.choices.transform;
  std::vector<std::string> chromosomes;
  for (const auto& g : cross.groups) chromosomes.push_back(g.chromosome);
  const std::vector<int> labels = GroupLabels(chromosomes);
  const std::string source = OneLine(fs::path(options.csv).filename().string());
  const std::string trait = OneLine(cross.traitName);
  MeasuredTrait measured;
  const WrittenTrait written = TraitToWrite(cross, transform, measured);
  const DataFileText data = BuildDataFile(cross, labels, written, DataTitle(source, trait, cross, transform));
  const TraitScale scale = CheckedScale(cross, data.traitAsRead, transform);
  const std::string stem = FileStem(options.csv);
  const FieldTable manifest = BuildManifest(ManifestFacts{options.csv, stem + ".dat", stem + ".prm", cross, labels,
                                                          transform, measured.scale, measured.offset});
  const std::vector<FolderFile> files = {
      {stem + ".dat", data.text},
      {stem + ".prm", BuildParameterFile(scale, "Single-QTL model for trait " + trait + " of " + source)},
      {CONTROL_FILE, BuildControlFile("lodscan control file for trait " + trait + " of " + source, stem + ".dat",
                                      stem + ".prm", stem + ".res")},
      {MARKER_TABLE, BuildMarkerTable(cross)},
      {ANALYSIS_MANIFEST, manifest.Text()}};
  const std::vector<ParameterLine> parameters = ParameterTable(scale);
  WriteCheckedFolder(dir, files,
                     MeantFolder{stem + ".dat", stem + ".prm", stem + ".res", cross, labels, written.values,
                                 measured.analysed, parameters, manifest});
  std::vector<std::string> names;
  for (const auto& f : files) names.push_back(f.name);
  out << Summary(ImportReport{cross, labels, data.traitAsRead, scale, transform, dir.string(), names});
  if (!cross.wholeGenome) err << IMPORT_PROGRAM << ": warning: " << SubsetWarning(cross) << "\n";
}

// The folder to write: -o, else the CSV's path without its extension.
fs::path FolderOf(const ImportOptions& options) {
  return options.dir.empty() ? fs::path(options.csv).replace_extension() : fs::path(options.dir);
}

int RunWith(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const std::function<ImportOptions(const ImportArguments&)>& options) {
  CLI::App app;
  toolkit::SetUpToolApp(app, {Usage(), IMPORT_VERSION});
  ImportArguments arguments;
  AddImportOptions(app, arguments);
  return toolkit::RunTool(app, IMPORT_PROGRAM, args, out, err, [&] {
    const ImportOptions chosen = options(arguments);
    Import(chosen, FolderOf(chosen), out, err);
    return toolkit::STATUS_DONE;
  });
}

}  // namespace

int RunImport(const ImportOptions& options, std::ostream& out, std::ostream& err) {
  return RunWith({}, out, err, [&](const ImportArguments&) { return options; });
}

int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunWith(args, out, err, CheckedOptions);
}

}  // namespace lodscan::import
