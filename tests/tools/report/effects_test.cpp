// The effects table beside the result file: read and refused by line, checked against the result file, and shown in
// the summary, in peaks.tsv and on the picture's peak labels.
#include "report/effects_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "common/tool_error.h"
#include "report/analysis.h"
#include "report/effect_text.h"
#include "report/marker_map.h"
#include "report/profile_plot.h"
#include "report/report_command.h"
#include "test_files.h"

namespace lodscan::report_tool {
namespace {

const std::string HEADER = "group\tchromosome\tposition\tlod\teffect\tse\tvariance_explained\tindividuals\tscale\tunit\n";

// The example's peaks (the result file of test_files.h) as lodscan writes their effects,
// with the scale and unit given.
std::string ExampleEffects(const std::string& scale = "measured", const std::string& unit = "mmHg") {
  const char* rows[] = {
      "1\t1\t79.3\t3.775557788054627\t0.21258897716868747\t0.050301000491309936\t6.718496431646006\t250",
      "2\t2\t60.7\t1.5176661699583178\t0.14312629633632284\t0.053977183035327746\t2.756927892156452\t250",
      "3\t4\t30\t7.572936248319685\t0.2849920708345298\t0.04677351771092286\t13.020579468049837\t250",
      "4\t5\t67\t1.817260423377519\t0.15300313511244984\t0.05265849073863666\t3.292108045012701\t250",
      "5\t6\t22\t1.9410025970164497\t-0.1506844946506675\t0.05015142267653701\t3.512294428405747\t250",
      "6\t7\t26.1\t0.5769309562627143\t-0.09038209785033706\t0.0555247903759964\t1.0571189012473143\t250",
      "7\t15\t18.5\t2.4123041909481273\t0.16645107243778828\t0.04958489628399784\t4.346345646518433\t250",
  };
  std::string text = HEADER;
  for (const char* row : rows) text += std::string(row) + "\t" + scale + "\t" + unit + "\n";
  return text;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Outcome {
  int status;
  std::string out, err;
};

// The example's result file in a folder of its own, with an effects table beside it.
struct ExampleFolder {
  test::Sandbox folder;
  explicit ExampleFolder(const std::string& effects) {
    folder.Write("hyper.res", ReadAll(test::ExampleResultFile()));
    if (!effects.empty()) folder.Write("hyper.effects.tsv", effects);
  }
  Outcome Report(std::vector<std::string> options) const {
    options.push_back(folder.Path("hyper.res"));
    options.push_back(test::ExampleDataFile());
    std::ostringstream out, err;
    const int status = RunReportCommand(options, out, err);
    return {status, out.str(), err.str()};
  }
};

TEST(EffectsTable, ReadWithItsColumnsAndRefusedByLine) {
  test::Sandbox folder;
  EXPECT_FALSE(ReadEffectsTable(folder.Path("run.res")).Present()) << "a run of an older lodscan has none";
  // Columns found by name, a later column passed over, NA where there is no value.
  folder.Write("run.effects.tsv", "extra\t" + HEADER + "x\t2\t2\t12.5\t0.5\tNA\tNA\tNA\t20\tanalysed\tNA\n");
  const EffectsTable table = ReadEffectsTable(folder.Path("run.res"));
  EXPECT_EQ(table.file, folder.Path("run.effects.tsv"));
  ASSERT_EQ(table.rows.size(), 1u);
  const PeakEffect& row = table.rows[0];
  EXPECT_EQ(row.group, 2);
  EXPECT_EQ(row.position, 12.5);
  EXPECT_FALSE(row.effect || row.standardError || row.varianceExplained);
  EXPECT_EQ(row.scale, "analysed");
  EXPECT_EQ(row.unit, "");
  EXPECT_EQ(table.Of(2), &table.rows[0]);
  EXPECT_EQ(table.Of(1), nullptr);

  const std::string good = "1\t1\t5\t1.5\t-0.25\t0.1\t3.3\t20\tmeasured\tg\n";
  const struct {
    std::string text;
    std::string message;  // after the table's name
  } cases[] = {
      {"", ", line 1: the file is empty"},
      {"group\tposition\teffect\tse\tvariance_explained\tscale\n", ", line 1: the header line has no column 'unit'"},
      {HEADER + good + "2\t2\t5\t1.5\n", ", line 3: 4 cells where the header has 10"},
      {HEADER + "0\t1\t5\t1.5\t-0.25\t0.1\t3.3\t20\tmeasured\tg\n", ", line 2: the group '0' is not a group number"},
      {HEADER + "1\t1\tNA\t1.5\t-0.25\t0.1\t3.3\t20\tmeasured\tg\n", ", line 2: the position 'NA' is not a number"},
      {HEADER + "1\t1\t5\t1.5\t1,5\t0.1\t3.3\t20\tmeasured\tg\n", ", line 2: the effect '1,5' is not a number"},
      {HEADER + "1\t1\t5\t1.5\t-0.25\t0.1\t3.3\t20\tcm\tg\n",
       ", line 2: the scale 'cm' is none of measured, log10 and analysed"},
      {HEADER + good + good, ", line 3: group 1 has a row already"},
  };
  for (const auto& c : cases) {
    const std::string file = folder.Write("bad.effects.tsv", c.text);
    try {
      ReadEffectsTableFile(file);
      ADD_FAILURE() << c.message;
    } catch (const toolkit::ToolError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(file + c.message, 0), 0u) << e.what();
    }
  }
}

// A table of another run: its rows must be the result file's scanned groups, each at the
// peak the result file shows.
TEST(EffectsTable, TableOfAnotherRunIsRefused) {
  std::string moved = ExampleEffects();
  moved.replace(moved.find("3\t4\t30\t"), 7, "3\t4\t31\t");
  std::string missing = ExampleEffects();
  missing.erase(missing.find("7\t15\t"));
  const struct {
    const char* name;
    std::string effects;
    std::string message;
  } cases[] = {
      {"another peak", moved, "hyper.effects.tsv, line 4: group 3 at 31 cM, where the result file has its peak at 30.00 cM"},
      {"a group not scanned", ExampleEffects() + "8\t16\t5\t0.1\t0.1\t0.1\t0.1\t250\tmeasured\tNA\n",
       "hyper.effects.tsv, line 9: group 8, which the result file does not scan"},
      {"a group without its row", missing, "hyper.effects.tsv: no row of group 7"},
  };
  for (const auto& c : cases) {
    const ExampleFolder example(c.effects);
    const Outcome run = example.Report({"-o", example.folder.Path("p.svg")});
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << "\n" << run.err;
    EXPECT_NE(run.err.find("is it the effects table of"), std::string::npos) << c.name;
    EXPECT_FALSE(example.folder.Exists("p.svg")) << c.name;
  }
}

// The summary gives each peak's effect +- standard error (its digits from the standard
// error) and % var, on the scale the table names; peaks.tsv gains them at its end.
TEST(EffectsTable, InTheSummaryAndThePeakTable) {
  const ExampleFolder example(ExampleEffects());
  const Outcome run = example.Report({"--tsv", example.folder.Path("tables"), "-o", example.folder.Path("p.svg")});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string words = run.out;
  std::replace(words.begin(), words.end(), '\n', ' ');
  EXPECT_NE(words.find("Effects at the peaks (" + example.folder.Path("hyper.effects.tsv") +
                       "): genotype 1 less the other genotype, +- its standard error, on the trait as measured "
                       "(mmHg); % var:"),
            std::string::npos)
      << run.out;
  for (const char* line : {"group  label effect +- SE      % var\n", "    3      4 +0.285 +- 0.047   13.02\n",
                           "    5      6 -0.151 +- 0.050    3.51\n"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
  }
  const std::string peaks = example.folder.Read("tables/peaks.tsv");
  EXPECT_NE(peaks.find("\teffect\teffect_se\tvariance_explained\teffect_scale\teffect_unit\n"), std::string::npos);
  EXPECT_NE(peaks.find("\t0.2849920708345298\t0.04677351771092286\t13.020579468049837\tmeasured\tmmHg\n"),
            std::string::npos)
      << peaks;
}

// The picture's label of a peak: the nearest marker, the effect to the standard error's
// first digit, and the unit: the measured unit, log10 with it, or the analysed scale said.
TEST(EffectsTable, OnThePeakLabels) {
  const ResultFile result = ReadResultFile(test::ExampleResultFile());
  const MarkerMap map = ReadMarkerMap(test::ExampleDataFile());
  const struct {
    std::string scale, unit, label;
  } cases[] = {
      {"measured", "mmHg", "marker 41 +0.28 mmHg"},
      {"measured", "NA", "marker 41 +0.28"},
      {"log10", "mmHg", "marker 41 +0.28 log10 mmHg"},
      {"analysed", "NA", "marker 41 +0.28 (analysed)"},
  };
  for (const auto& c : cases) {
    test::Sandbox folder;
    const EffectsTable effects = ReadEffectsTableFile(folder.Write("e.tsv", ExampleEffects(c.scale, c.unit)));
    RunFacts facts;
    facts.effects = &effects;
    const Analysis a = Analyse(result, &map, {}, facts);
    const Scene scene = DrawProfilePlot(result, &map, a, "t", Page{});
    std::vector<std::string> labels;
    for (const SceneText* t : scene.All<SceneText>("peak-label")) labels.push_back(t->text);
    EXPECT_NE(std::find(labels.begin(), labels.end(), c.label), labels.end()) << c.label;
  }
}

// An effect's digits follow its standard error; without one, three significant digits; a
// value that rounds to 0 has no sign.
TEST(EffectsTable, EffectDigits) {
  const struct {
    std::optional<double> effect, se;
    int digits;
    std::string text, seText;
  } cases[] = {
      {0.42131, 0.0871, 1, "+0.42", "0.09"},
      {0.42131, 0.0871, 2, "+0.421", "0.087"},
      {-12345.6, 321.0, 2, "-12346", "321"},
      {-0.004, 0.2, 1, "0.0", "0.2"},
      {2.5, std::nullopt, 2, "+2.5", "-"},
      {-0.0123456, 0.0, 2, "-0.0123", "0"},
      {std::nullopt, std::nullopt, 1, "-", "-"},
  };
  for (const auto& c : cases) {
    PeakEffect e;
    e.effect = c.effect;
    e.standardError = c.se;
    EXPECT_EQ(EffectText(e, c.digits), c.text) << c.text;
    EXPECT_EQ(StandardErrorText(e, c.digits), c.seText) << c.seText;
  }
}

}  // namespace
}  // namespace lodscan::report_tool
