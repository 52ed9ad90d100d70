// Running lodscan-import in process on CSV texts in a temporary folder, and the bundled cross as CSV.
#pragma once

#include <string>
#include <vector>

#include "core/field_table.h"
#include "e2e/sandbox.h"

namespace lodscan::import::test {

using lodscan::test::ProgramRun;
using lodscan::test::Sandbox;

struct Imported {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the command with the arguments; "@" at the start of an argument stands for the
// sandbox folder and a slash ("@/cross.csv").
Imported RunImportIn(const Sandbox& box, const std::vector<std::string>& args);

// Runs the built program in the sandbox's subfolder with the answers as standard input;
// standard output and standard error together in `out`.
ProgramRun RunProgramIn(const Sandbox& box, const std::string& folder, const std::string& answers);

// The text split at LF.
std::vector<std::string> LfLines(const std::string& text);

// The names in the sandbox folder, sorted, the sandbox's own run files left out.
std::vector<std::string> Entries(const Sandbox& box);

// The bundled hypertension cross as text cells: labels, positions, trait values and
// genotype strings (one character per marker), read from examples/hyper/hyper.dat by
// its blank-separated columns.
struct HyperCross {
  std::vector<std::string> labels;
  std::vector<std::string> positions;
  std::vector<std::string> traits;
  std::vector<std::string> genotypes;
};
HyperCross ReadBundledHyper();

// The cross in the common CSV layout: genotype 1 as A, 3 as H, 0 as "-".
struct CsvStyle {
  std::string lineEnd = "\n";
  bool quoteAll = false;
  bool byteOrderMark = false;
};
std::string HyperCsv(const HyperCross& cross, const CsvStyle& style = {});

// A file of the bundled example folder.
std::string BundledFile(const std::string& name);

// The folder's analysis.tsv read as a field table (a test failure and an empty table when
// it is not one), and the values of one of its fields in table order.
FieldTable ReadManifest(const Sandbox& box, const std::string& folder);
std::vector<std::string> ManifestValues(const FieldTable& table, const std::string& field);

// The position lines of a result file: the position (columns 1-6) and the LOD (41-50).
struct ScanLod {
  double position = 0.0, lod = 0.0;
};
std::vector<ScanLod> LodProfile(const std::string& result);

// The trait fields of the individual records of a data file whose records hold their reals
// in one real field (the first of the record's format), in lines of as many as 255 columns
// take, and their genotype codes on the last of these lines: the values of the `columns`
// fields, NaN for NA.
std::vector<std::vector<double>> TraitFields(const std::string& data, int columns);

}  // namespace lodscan::import::test
