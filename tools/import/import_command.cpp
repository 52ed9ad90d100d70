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
#include "import/written_columns.h"
#include "import/parameter_file_text.h"
#include "run/trait_resolution.h"

namespace lodscan::import {

using toolkit::Fail;
using toolkit::Place;
using toolkit::FolderFile;

namespace fs = std::filesystem;

namespace {

// A longer stem falls back to FALLBACK_STEM.
constexpr size_t MAX_STEM = 64;
constexpr const char* FALLBACK_STEM = "cross";

// The CSV's name without extension when it makes a plain file name, else "cross".
std::string FileStem(const std::string& csv) {
  // For example, "data/hyper.csv" gives "hyper", while "my cross.csv" (a blank) and ".csv" (a
  // leading dot) give "cross".
  const std::string stem = fs::path(csv).stem().string();
  const bool plain =
      !stem.empty() && stem.size() <= MAX_STEM && stem[0] != '.' &&
      stem.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._+-") == std::string::npos;
  return plain ? stem : FALLBACK_STEM;
}

// Control characters would break the one-line headings.
std::string OneLine(std::string text) {
  for (char& c : text) {
    // The cast keeps bytes above 0x7f, which are negative as signed char, from being taken as
    // control characters, so non-ASCII text passes unchanged.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return text;
}

// The file's bytes, at most `limit` (the reader refuses a file beyond it where it passes it).
std::string ReadText(std::istream& in, const std::string& file, std::uint64_t limit) {
  // The file is read in 64 KiB chunks, keeping no byte past `limit`. The caller passes maxBytes +
  // 1, so a file just one byte over the limit still reaches ReadCross longer than maxBytes, and
  // ReadCross refuses it there.
  std::string text;
  char chunk[1 << 16];
  // A short last read sets failbit but still has gcount > 0, so its bytes are kept; the next read
  // gives 0 and ends the loop. bad() alone tells a read error apart from the end of the file.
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
  // The error_code form keeps a missing path from throwing here, so the open below reports it with
  // errno.
  if (fs::is_directory(options.csv, error)) Fail(Place{options.csv}, "is a folder, not a CSV file");
  std::ifstream in(options.csv, std::ios::binary);
  if (!in) Fail(Place{options.csv}, std::string("cannot open: ") + std::strerror(errno));
  // The folder is checked before the whole CSV is read, so a taken folder is refused early.
  toolkit::CheckFolderFree(dir);
  const std::string text = ReadText(in, options.csv, options.maxBytes + 1);
  return ReadCross(text, options.csv, options.choices, options.maxBytes);
}

// The values as written must keep each trait for the program's fits; the scale of them all.
TraitScale CheckedScale(const Cross& cross, const std::vector<std::vector<double>>& asRead, TraitTransform transform) {
  // low and high start at the infinities so that the first trait's values replace them.
  TraitScale all;
  all.low = INFINITY;
  all.high = -INFINITY;
  // asRead holds the traits first and the covariates after them, so index t is trait t. The checks
  // use the values as the data file will be read, not the CSV's.
  for (size_t t = 0; t < cross.traits.size(); ++t) {
    std::vector<double> written;
    for (double y : asRead[t]) {
      if (!std::isnan(y)) written.push_back(y);
    }
    const std::string name = "trait " + cross.traits[t].name;
    const TraitScale scale = ScaleOf(written);
    if (!std::isfinite(scale.variance) || !std::isfinite(scale.mean))
      Fail(Place{cross.file}, "the values of " + name + " are too large for the program's fit");
    if (transform == TraitTransform::Fixed) {
      const TraitSpread spread = SpreadOf(written);
      if (!spread.resolved) Fail(Place{cross.file}, UnresolvedTraitText(name, spread));
    }
    // Means and variances are averaged over the traits, and low and high are the extremes of all
    // of them: traits with means 2 and 4 and variances 1 and 3 give mean 3 and variance 2.
    all.mean += scale.mean;
    all.variance += scale.variance;
    all.low = std::min(all.low, scale.low);
    all.high = std::max(all.high, scale.high);
  }
  // Under none, log and rank every trait is analysed with the same mean and variance.
  all.mean /= static_cast<double>(cross.traits.size());
  all.variance /= static_cast<double>(cross.traits.size());
  return all;
}

// Each covariate's standard deviation and range as the program reads it.
std::vector<CovariateSpread> CovariateSpreads(const Cross& cross, const std::vector<std::vector<double>>& asRead) {
  // Each covariate's standard deviation divides by n, summed in long double. Values 1, 2, 3 give
  // mean 2, squares 2, a deviation of sqrt(2/3) ≈ 0.816 and a range of 2.
  std::vector<CovariateSpread> spreads;
  for (size_t k = 0; k < cross.covariates.size(); ++k) {
    const std::vector<double>& values = asRead[cross.traits.size() + k];
    long double sum = 0.0L, squares = 0.0L;
    for (double v : values) sum += v;
    const long double mean = sum / static_cast<long double>(values.size());
    for (double v : values) squares += (v - mean) * (v - mean);
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    spreads.push_back(CovariateSpread{cross.covariates[k].name,
                                      static_cast<double>(std::sqrt(squares / static_cast<long double>(values.size()))),
                                      *high - *low});
  }
  return spreads;
}

std::string ChromosomeList(const Cross& cross) {
  std::string list;
  // Each name is preceded by a blank, so "chromosomes" + " 1 2 X" reads "chromosomes 1 2 X".
  for (const auto& g : cross.groups) list += " " + g.chromosome;
  return list;
}

// "trait NAME", or "T traits, FIRST to LAST".
std::string TraitsText(const Cross& cross) {
  // For example, "3 traits, bw to liver".
  if (cross.traits.size() == 1) return "trait " + cross.traits[0].name;
  return std::to_string(cross.traits.size()) + " traits, " + cross.traits.front().name + " to " +
         cross.traits.back().name;
}

std::string CovariatesText(const Cross& cross) {
  // Gives "; covariates sex pgm", or nothing when there are none.
  if (cross.covariates.empty()) return "";
  std::string list;
  for (const auto& c : cross.covariates) list += " " + c.name;
  return "; covariates" + list;
}

std::string DataTitle(const std::string& source, const Cross& cross, TraitTransform transform) {
  const std::string written = " (values written so that the program's fixed transformation gives them standardised)";
  // Under the Fixed transform none of the three cases holds and no "how" part is written.
  std::string how;
  if (transform == TraitTransform::None) how = "; as measured" + written;
  if (transform == TraitTransform::Log) how = "; log10 of the values measured" + written;
  if (transform == TraitTransform::Rank) how = "; rank-based inverse normal scores" + written;
  return OneLine("Imported from " + source + ": " + TraitsText(cross) + how + CovariatesText(cross) + "; chromosomes" +
                 ChromosomeList(cross));
}

std::string ControlTitle(const std::string& source, const Cross& cross) {
  const std::string first = "lodscan control file for trait " + cross.traits[0].name;
  if (cross.traits.size() == 1) return OneLine(first + " of " + source);
  return OneLine(first + " (trait 1 of " + std::to_string(cross.traits.size()) + "; line 14 chooses another) of " +
                 source);
}

std::string ParameterTitle(const std::string& source, const Cross& cross) {
  const std::string traits =
      cross.traits.size() == 1 ? "trait " + cross.traits[0].name : "the " + TraitsText(cross);
  return OneLine("Single-QTL model for " + traits + " of " + source + CovariatesText(cross));
}

// Writes the folder whole, then reads it back as the program does; a difference takes it away again.
void WriteCheckedFolder(const fs::path& dir, const std::vector<FolderFile>& files, const MeantFolder& meant) {
  toolkit::WriteFolderWhole(dir, files);
  // The folder is removed only when reading it back throws. The error_code form keeps a failed
  // removal from replacing the original error, which is rethrown so that its message still ends
  // the import.
  try {
    ReadFolderBack(dir, meant);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    throw;
  }
}

// The warnings that standard error repeats: a --chr subset, a skewed trait, an intercross forced through.
void WarnOnStandardError(const Cross& cross, const std::string& skewed, std::ostream& err) {
  if (!cross.wholeGenome) err << IMPORT_PROGRAM << ": warning: " << SubsetWarning(cross) << "\n";
  if (!skewed.empty()) err << IMPORT_PROGRAM << ": warning: " << skewed << "\n";
  if (!cross.intercross.empty()) err << IMPORT_PROGRAM << ": warning: " << cross.intercross << "\n";
}

void Import(const ImportOptions& options, const fs::path& dir, std::ostream& out, std::ostream& err) {
  Cross cross = ReadCrossFile(options, dir);
  const TraitTransform transform = options.choices.transform;
  // A skew warning is made only for traits written as measured.
  const std::string skewed = transform == TraitTransform::None ? SkewWarning(cross) : "";
  if (!skewed.empty()) cross.warnings.push_back(skewed);
  std::vector<std::string> chromosomes;
  for (const auto& g : cross.groups) chromosomes.push_back(g.chromosome);
  const std::vector<int> labels = GroupLabels(chromosomes);
  const std::string source = OneLine(fs::path(options.csv).filename().string());
  const WrittenColumns written = ColumnsToWrite(cross, transform);
  const DataFileText data = BuildDataFile(cross, labels, written, DataTitle(source, cross, transform));
  // The scale and spreads come from the columns as the data file is read, and the same scale and
  // spreads make both the parameter file and, below, the table it is compared with.
  const TraitScale scale = CheckedScale(cross, data.columnsAsRead, transform);
  const std::vector<CovariateSpread> spreads = CovariateSpreads(cross, data.columnsAsRead);
  const std::string stem = FileStem(options.csv);
  const FieldTable manifest =
      BuildManifest(ManifestFacts{options.csv, stem + ".dat", stem + ".prm", cross, labels, transform, written.traits});
  // This order of files is also the order of the names in the summary.
  const std::vector<FolderFile> files = {
      {stem + ".dat", data.text},
      {stem + ".prm", BuildParameterFile(scale, ParameterTitle(source, cross), spreads)},
      {CONTROL_FILE, BuildControlFile(ControlTitle(source, cross), stem + ".dat", stem + ".prm", stem + ".res")},
      {MARKER_TABLE, BuildMarkerTable(cross)},
      {ANALYSIS_MANIFEST, manifest.Text()}};
  const std::vector<ParameterLine> parameters = ParameterTable(scale, spreads);
  WriteCheckedFolder(dir, files,
                     MeantFolder{stem + ".dat", stem + ".prm", stem + ".res", cross, labels, written.columns,
                                 written.traits, parameters, manifest});
  // The summary and the warnings on standard error come only after the folder has been written and
  // read back.
  std::vector<std::string> names;
  for (const auto& f : files) names.push_back(f.name);
  out << Summary(ImportReport{cross, labels, scale, transform, dir.string(), names});
  WarnOnStandardError(cross, skewed, err);
}

// The folder to write: -o, else the CSV's path without its extension.
fs::path FolderOf(const ImportOptions& options) {
  // Without -o, "data/hyper.csv" gives the folder "data/hyper".
  return options.dir.empty() ? fs::path(options.csv).replace_extension() : fs::path(options.dir);
}

int RunWith(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const std::function<ImportOptions(const ImportArguments&)>& options) {
  CLI::App app;
  toolkit::SetUpToolApp(app, {Usage(), IMPORT_VERSION});
  ImportArguments arguments;
  AddImportOptions(app, arguments);
  // The callback turns the parsed arguments into options, imports, and returns STATUS_DONE.
  return toolkit::RunTool(app, IMPORT_PROGRAM, args, out, err, [&] {
    const ImportOptions chosen = options(arguments);
    Import(chosen, FolderOf(chosen), out, err);
    return toolkit::STATUS_DONE;
  });
}

}  // namespace

int RunImport(const ImportOptions& options, std::ostream& out, std::ostream& err) {
  // The arguments are empty, and the given options stand in place of any parsed ones.
  return RunWith({}, out, err, [&](const ImportArguments&) { return options; });
}

int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunWith(args, out, err, CheckedOptions);
}

}  // namespace lodscan::import
