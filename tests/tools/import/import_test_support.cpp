// Test support: in-process runs of the import, and the bundled example as CSV.
#include "tools/import/import_test_support.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <variant>

#include "import/import_command.h"

namespace lodscan::import::test {

Imported RunImportIn(const Sandbox& box, const std::vector<std::string>& args) {
  std::vector<std::string> full;
  // rfind("@", 0) == 0 tests only for a leading "@", and only that character is replaced. So
  // "@/cross.csv" becomes box.dir() + "/cross.csv", and other arguments pass unchanged.
  for (const auto& a : args) full.push_back(a.rfind("@", 0) == 0 ? box.dir() + a.substr(1) : a);
  std::ostringstream out, err;
  Imported run;
  // The command runs in this process and writes to the two string streams. Its return value is the
  // status.
  run.status = RunImport(full, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// The answers file sits in the sandbox folder and the command changes into box.dir()/folder, so
// "../.answers" and "../.console" resolve only when folder is a direct subfolder.
ProgramRun RunProgramIn(const Sandbox& box, const std::string& folder, const std::string& answers) {
  box.Write(".answers", answers);
  const std::string command =
      "cd '" + box.dir() + "/" + folder + "' && '" + LODSCAN_EXE + "' < ../.answers > ../.console 2>&1";
  const int raw = std::system(command.c_str());
  ProgramRun run;
  // std::system returns a wait status. A normal exit gives the program's exit code, and any other
  // outcome gives -1.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = box.Read(".console");
  // Both run files are removed after the console is read, so they do not stay among the sandbox's
  // files.
  for (const char* f : {".answers", ".console"}) std::filesystem::remove(box.dir() + "/" + f);
  return run;
}

// This splits at each LF, and the text after the last LF is kept only if it is not empty. "a\nb\n"
// gives {"a","b"}, "a\n\nb" gives {"a","","b"}, and any CR stays in the line.
std::vector<std::string> LfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string> Entries(const Sandbox& box) { return box.Names(); }

FieldTable ReadManifest(const Sandbox& box, const std::string& folder) {
  const auto parsed = ParseFieldTable(box.Read(folder + "/analysis.tsv"));
  // A text that does not parse is recorded as a non-fatal failure, and the test goes on with an
  // empty table.
  if (const auto* fault = std::get_if<FieldTableFault>(&parsed)) ADD_FAILURE() << fault->what;
  return std::get_if<FieldTable>(&parsed) != nullptr ? std::get<FieldTable>(parsed) : FieldTable{};
}

std::vector<std::string> ManifestValues(const FieldTable& table, const std::string& field) {
  std::vector<std::string> values;
  for (const FieldRow* row : table.FindAll(field)) values.push_back(row->value);
  return values;
}

std::vector<ScanLod> LodProfile(const std::string& result) {
  std::vector<ScanLod> profile;
  // A line counts as a position line when it has at least 50 characters and " -2LN(LIK)=" starts
  // at index 14. The position is taken from characters 0-5 and the LOD from 40-49.
  for (const auto& line : lodscan::test::CrLfLines(result)) {
    if (line.size() >= 50 && line.compare(14, 11, " -2LN(LIK)=") == 0)
      profile.push_back(ScanLod{std::stod(line.substr(0, 6)), std::stod(line.substr(40, 10))});
  }
  return profile;
}

// The individual count comes from the first four characters of the second line. The field width is
// the number after the first 'F' of the fifth line: "(F7.2,1X,6I1)" gives 7, so perLine is 255 / 7
// = 36. The records are the last individuals × recordLines lines.
std::vector<std::vector<double>> TraitFields(const std::string& data, int columns) {
  const std::vector<std::string> lines = LfLines(data);
  const size_t individuals = static_cast<size_t>(std::stoi(lines.at(1).substr(0, 4)));
  const int width = std::stoi(lines.at(4).substr(lines.at(4).find('F') + 1));
  const int perLine = 255 / width;
  // This rounds up. With 40 columns and 36 per line, each record takes two lines, and column 37
  // sits at offset 0 of the second one.
  const size_t recordLines = static_cast<size_t>((columns + perLine - 1) / perLine);
  std::vector<std::vector<double>> fields(static_cast<size_t>(columns));
  for (size_t k = lines.size() - individuals * recordLines; k < lines.size(); k += recordLines) {
    for (int c = 0; c < columns; ++c) {
      const std::string& line = lines[k + static_cast<size_t>(c / perLine)];
      const std::string cell = line.substr(static_cast<size_t>((c % perLine) * width), static_cast<size_t>(width));
      // A cell containing NA becomes NaN. Any other cell must parse with stod, so "  10.50" gives
      // 10.5.
      fields[static_cast<size_t>(c)].push_back(cell.find("NA") != std::string::npos ? std::nan("") : std::stod(cell));
    }
  }
  return fields;
}

std::string BundledFile(const std::string& name) {
  // The file is opened in binary so its line ends stay as stored. A missing file throws.
  std::ifstream in(std::string(LODSCAN_SOURCE_DIR) + "/examples/hyper/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("no bundled file " + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

HyperCross ReadBundledHyper() {
  std::istringstream in(BundledFile("hyper.dat"));
  std::string line;
  std::getline(in, line);  // title
  int nind = 0, ntrait = 0, nmark = 0;
  in >> nind >> ntrait >> nmark;
  if (ntrait != 1) throw std::runtime_error("the bundled cross was expected with one trait");
  // After the three counts, the first getline takes the rest of that line and the next three take
  // the format lines. The marker labels come next.
  for (int k = 0; k < 4; ++k) std::getline(in, line);  // rest of line 2, three format texts
  HyperCross cross;
  std::string word;
  while (static_cast<int>(cross.labels.size()) < nmark && in >> word) cross.labels.push_back(word);
  while (static_cast<int>(cross.positions.size()) < nmark && in >> word) cross.positions.push_back(word);
  // Each individual is a trait word followed by one genotype word, which must have exactly nmark
  // characters. A shortage of individuals is caught after the loop.
  for (int i = 0; i < nind && in >> word; ++i) {
    cross.traits.push_back(word);
    in >> word;
    if (static_cast<int>(word.size()) != nmark) throw std::runtime_error("unexpected genotype columns in hyper.dat");
    cross.genotypes.push_back(word);
  }
  if (static_cast<int>(cross.traits.size()) != nind) throw std::runtime_error("hyper.dat ends early");
  return cross;
}

namespace {

std::string Cell(const std::string& text, const CsvStyle& style) {
  // With quoteAll, each cell, including an empty one, is wrapped in double quotes.
  return style.quoteAll ? std::string(1, '"').append(text).append(1, '"') : text;
}

std::string Row(const std::string& first, const std::vector<std::string>& rest, const CsvStyle& style) {
  std::string row = Cell(first, style);
  for (const auto& cell : rest) row.append(",").append(Cell(cell, style));
  return row + style.lineEnd;
}

}  // namespace

std::string HyperCsv(const HyperCross& cross, const CsvStyle& style) {
  std::vector<std::string> names;
  // Each name joins the marker's label and its 1-based index: label "4" on the third marker gives
  // "D4M3". The index keeps names unique when labels repeat.
  for (size_t m = 0; m < cross.labels.size(); ++m) names.push_back("D" + cross.labels[m] + "M" + std::to_string(m + 1));
  // These three bytes are the UTF-8 byte order mark.
  std::string csv = style.byteOrderMark ? "\xEF\xBB\xBF" : "";
  // There are three header rows: "bp" and the marker names, then the labels, then the positions.
  // The last two have an empty first cell.
  csv += Row("bp", names, style) + Row("", cross.labels, style) + Row("", cross.positions, style);
  for (size_t i = 0; i < cross.traits.size(); ++i) {
    std::vector<std::string> calls;
    // Genotype code '1' becomes A, '3' becomes H, and any other character becomes "-".
    for (char c : cross.genotypes[i]) calls.push_back(c == '1' ? "A" : c == '3' ? "H" : "-");
    csv += Row(cross.traits[i], calls, style);
  }
  return csv;
}

}  // namespace lodscan::import::test
