// The written folder read back through lodscan's own readers and compared with what the import meant to write.
#include "import/folder_read_back.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <variant>

#include "core/run_inputs.h"
#include "import/analysis_manifest.h"
#include "import/control_file_text.h"
#include "common/tool_error.h"
#include "input/input_session.h"
#include "report/console.h"
#include "report/runtime_error.h"
#include "run/run_sequence.h"
#include "run/trait_transform.h"

namespace lodscan::import {

using toolkit::Fail;
using toolkit::Place;

namespace fs = std::filesystem;

namespace {

// Reals written with all the digits an 8-byte real keeps read back to within this share.
constexpr double WRITTEN_EXACTLY = 2e-15;
// Start values are written with the digits their 11 columns hold (at least five).
constexpr double WRITTEN_IN_COLUMNS = 1e-4;
// The transformation of a trait value written for --transform none gives the value meant
// to within this (the values meant lie within a few units of 0).
constexpr double ANALYSED_EXACTLY = 1e-12;

// Console output of the readers, kept in memory while they run and given back as text.
class ConsoleCapture {
 public:
  ConsoleCapture() : sink_(open_memstream(&text_, &size_)) {}
  ~ConsoleCapture() {
    if (sink_ != nullptr) std::fclose(sink_);
    std::free(text_);
  }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  // Where the readers' console goes (standard error when memory could not be had).
  std::FILE* sink() const { return sink_ != nullptr ? sink_ : stderr; }

  // The text written so far, line ends and carriage control as blanks.
  std::string Text() {
    if (sink_ != nullptr) std::fflush(sink_);
    std::string said(text_ != nullptr ? text_ : "", size_);
    for (char& c : said) c = (c == '\r' || c == '\n') ? ' ' : c;
    const size_t begin = said.find_first_not_of(' '), end = said.find_last_not_of(' ');
    return begin == std::string::npos ? std::string() : said.substr(begin, end - begin + 1);
  }

 private:
  char* text_ = nullptr;
  size_t size_ = 0;
  std::FILE* sink_ = nullptr;
};

std::string Trimmed(const char* text, size_t n) {
  size_t begin = 0, end = n;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
  while (begin < end && text[begin] == ' ') ++begin;
  return std::string(text + begin, end - begin);
}

bool Near(double read, double meant, double share) {
  return std::fabs(read - meant) <= share * std::fmax(std::fabs(meant), std::fabs(read));
}

std::string Shown(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Compares one item; a difference ends the import.
struct Comparer {
  std::string file;
  void Same(bool same, const std::string& what, const std::string& read, const std::string& meant) const {
    if (!same) {
      Fail(Place{file}, "read back by the program's own readers, " + what + " is " + read + " where " + meant +
                     " was meant; the folder is not left behind (please report this fault of lodscan-import)");
    }
  }
  void Count(const std::string& what, long read, long meant) const {
    Same(read == meant, what, std::to_string(read), std::to_string(meant));
  }
  void Real(const std::string& what, double read, double meant, double share) const {
    Same(Near(read, meant, share), what, Shown(read), Shown(meant));
  }
};

void CompareControl(const RunInputs& in, const MeantFolder& meant, const fs::path& folder) {
  const Comparer c{(folder / CONTROL_FILE).string()};
  c.Same(Trimmed(in.DATAFILE, TEXT_LEN) == meant.dataFile, "the data file's name", Trimmed(in.DATAFILE, TEXT_LEN),
         meant.dataFile);
  c.Same(Trimmed(in.PARFILE, TEXT_LEN) == meant.parameterFile, "the parameter file's name",
         Trimmed(in.PARFILE, TEXT_LEN), meant.parameterFile);
  c.Same(Trimmed(in.RESFILE, TEXT_LEN) == meant.resultFile, "the result file's name", Trimmed(in.RESFILE, TEXT_LEN),
         meant.resultFile);
  c.Count("the trait to analyse", in.ITRAIT, 1);
  c.Count("the number of fixed genes", in.NFIX, 0);
}

void CompareMap(const RunInputs& in, const MeantFolder& meant, const Comparer& c) {
  const Cross& cross = meant.cross;
  c.Count("the number of markers", in.NMARK, static_cast<long>(cross.markers.size()));
  c.Count("the number of groups", in.NGROUP, static_cast<long>(cross.groups.size()));
  for (size_t g = 0; g < cross.groups.size(); ++g) {
    for (int k = cross.groups[g].first; k < cross.groups[g].first + cross.groups[g].count; ++k) {
      const Marker& marker = cross.markers[static_cast<size_t>(k)];
      c.Count("the group label of marker " + marker.name, in.LG[k + 1], meant.labels[g]);
      c.Real("the position of marker " + marker.name, in.POS[k + 1], marker.position, WRITTEN_EXACTLY);
    }
  }
}

// "individual i (CSV line l)".
std::string Who(const MeantFolder& meant, size_t i) {
  return "individual " + std::to_string(i + 1) + " (CSV line " + std::to_string(meant.cross.individuals[i].line) + ")";
}

// Column c of individual i: NA where NA was meant, the value written otherwise, and for a
// trait written as measured, the value its transformation must give.
void CompareColumn(const RunInputs& in, const MeantFolder& meant, const Comparer& c, size_t col, size_t i) {
  const double y = in.Y[static_cast<int32_t>(i + 1)][static_cast<int32_t>(col + 1)];
  const double wanted = meant.columns[col][i];
  const auto what = [&] { return "column " + std::to_string(col + 1) + " of " + Who(meant, i); };
  if (std::isnan(wanted) || std::isnan(y)) {
    if (std::isnan(wanted) != std::isnan(y))
      c.Same(false, what(), std::isnan(y) ? "NA" : Shown(y), std::isnan(wanted) ? "NA" : Shown(wanted));
    return;
  }
  if (!Near(y, wanted, WRITTEN_EXACTLY)) c.Real(what(), y, wanted, WRITTEN_EXACTLY);
  if (col >= meant.traits.size() || meant.traits[col].analysed.empty()) return;
  const double t = TransformedTrait(y), analysed = meant.traits[col].analysed[i];
  if (!(std::fabs(t - analysed) <= ANALYSED_EXACTLY * std::fmax(1.0, std::fabs(analysed))))
    c.Same(false, "the transformed " + what(), Shown(t), Shown(analysed));
}

void CompareIndividuals(const RunInputs& in, const MeantFolder& meant, const Comparer& c) {
  const Cross& cross = meant.cross;
  c.Count("the number of individuals", in.NIND, static_cast<long>(cross.individuals.size()));
  c.Count("the number of traits", in.NTRAIT, static_cast<long>(meant.columns.size()));
  for (size_t i = 0; i < cross.individuals.size(); ++i) {
    for (size_t col = 0; col < meant.columns.size(); ++col) CompareColumn(in, meant, c, col, i);
    for (size_t m = 0; m < cross.markers.size(); ++m) {
      const long read = in.GENO[static_cast<int32_t>(i + 1)][static_cast<int32_t>(m + 1)];
      if (read != cross.individuals[i].codes[m])
        c.Count("the genotype code of " + Who(meant, i) + " at marker " + cross.markers[m].name, read,
                cross.individuals[i].codes[m]);
    }
  }
}

void CompareParameters(const RunInputs& in, const MeantFolder& meant, const Comparer& c) {
  const auto& table = meant.parameters;
  c.Count("the number of parameters", in.NPAR, static_cast<long>(table.size()));
  for (size_t k = 0; k < table.size(); ++k) {
    const ParameterLine& p = table[k];
    const size_t h = k + 1;
    const std::string what = "parameter " + std::to_string(h) + " ";
    c.Same(Trimmed(in.PNAME[h], PNAME_LEN) == p.name, what + "name", Trimmed(in.PNAME[h], PNAME_LEN), p.name);
    c.Count(what + p.name + "'s tie", in.LINK[h], static_cast<long>(h));
    c.Count(what + p.name + "'s free flag", in.FREE[h], p.free ? 1 : 0);
    c.Real(what + p.name + "'s start", in.XSAVE[h], p.start, WRITTEN_IN_COLUMNS);
    c.Real(what + p.name + "'s step", in.STEPSAVE[h], p.step, WRITTEN_IN_COLUMNS);
    c.Real(what + p.name + "'s lower bound", in.GL[h], p.low, WRITTEN_IN_COLUMNS);
    c.Real(what + p.name + "'s upper bound", in.GR[h], p.high, WRITTEN_IN_COLUMNS);
  }
}

// The manifest as written, row for row; its labels are those the program read for the groups.
void CompareManifest(const fs::path& folder, const RunInputs& in, const MeantFolder& meant) {
  const std::string path = (folder / ANALYSIS_MANIFEST).string();
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  const auto parsed = ParseFieldTable(text.str());
  if (const auto* fault = std::get_if<FieldTableFault>(&parsed)) {
    Fail(Place{path, fault->line}, "read back, " + fault->what +
                                       "; the folder is not left behind (please report this fault of lodscan-import)");
  }
  const std::vector<FieldRow>& rows = std::get<FieldTable>(parsed).Rows();
  const std::vector<FieldRow>& want = meant.manifest.Rows();
  const Comparer c{path};
  c.Count("the number of rows", static_cast<long>(rows.size()), static_cast<long>(want.size()));
  for (size_t k = 0; k < rows.size(); ++k) {
    const std::string row = rows[k].field + " " + std::to_string(rows[k].index) + " " + rows[k].value;
    const std::string meantRow = want[k].field + " " + std::to_string(want[k].index) + " " + want[k].value;
    c.Same(row == meantRow, "row " + std::to_string(k + 1), "'" + row + "'", "'" + meantRow + "'");
  }
  const Cross& cross = meant.cross;
  for (size_t g = 0; g < cross.groups.size(); ++g) {
    const FieldRow* label = std::get<FieldTable>(parsed).Find("label", static_cast<int64_t>(g + 1));
    c.Same(label != nullptr && label->value == std::to_string(in.LG[cross.groups[g].first + 1]),
           "the label of group " + std::to_string(g + 1), label == nullptr ? "missing" : label->value,
           "the data file's " + std::to_string(in.LG[cross.groups[g].first + 1]));
  }
}

// What the readers said when they refused the folder: their console lines, else the
// run-time error report.
std::string WhatTheReadersSaid(ConsoleCapture& console, const RunEnd& end) {
  std::string said = console.Text();
  if (said.empty()) {
    said = end.report;
    for (char& c : said) c = c == '\n' ? ' ' : c;
  }
  const size_t begin = said.find_first_not_of(' '), last = said.find_last_not_of(' ');
  return begin == std::string::npos ? std::string() : said.substr(begin, last - begin + 1);
}

}  // namespace

void ReadFolderBack(const fs::path& folder, const MeantFolder& meant) {
  const auto in = std::make_unique<RunInputs>();
  ConsoleCapture console;
  Output output(console.sink(), false);
  InputSession session(output);
  // The folder's files are opened where they were written; no name is ever asked for.
  session.keyboard.in = nullptr;
  const std::string base = folder.string();
  session.open = [base](const char* name, const char* mode) {
    if (name[0] == '/') return std::fopen(name, mode);
    return std::fopen((base + "/" + name).c_str(), mode);
  };
  try {
    ReadInputFiles(session, *in);
  } catch (const RunEnd& end) {
    const std::string said = WhatTheReadersSaid(console, end);
    Fail(Place{folder.string()}, "the program cannot read the folder written (" +
                                     (said.empty() ? std::string("no message") : "it says: " + said) +
                                     "); the folder is not left behind (please report this fault of lodscan-import)");
  }
  CompareControl(*in, meant, folder);
  const Comparer data{(folder / meant.dataFile).string()};
  CompareMap(*in, meant, data);
  CompareIndividuals(*in, meant, data);
  CompareParameters(*in, meant, Comparer{(folder / meant.parameterFile).string()});
  CompareManifest(folder, *in, meant);
}

}  // namespace lodscan::import
