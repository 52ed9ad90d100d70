// Data files beyond 500 individuals, 10 traits or 100 markers: tables sized from the counts.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/fixtures.h"
#include "e2e/sandbox.h"

namespace lodscan::test {
namespace {

// Individual i's genotype code at marker m: 1 or 3, every seventh missing.
int Code(int i, int m) {
  const unsigned h = (static_cast<unsigned>(i) * 2654435761u) ^ (static_cast<unsigned>(m) * 40503u);
  if (h % 7 == 0) return 0;
  return (h >> 3) % 2 == 0 ? 1 : 3;
}

std::string Fixed(const char* format, double v) {
  char text[32];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// A data file of nind individuals with ntrait traits (the first tied to marker 2), nmark
// markers 1 cM apart on two groups, read with the given individual format.
DataLines Cross(int nind, int ntrait, int nmark, const std::string& individualFormat) {
  DataLines data;
  char dims[32];
  std::snprintf(dims, sizeof dims, "%4d%4d%4d%4d", nind, ntrait, nmark, 2);
  data.dims = dims;
  data.labelFormat = "(20I3)";
  data.positionFormat = "(10F8.2)";
  data.individualFormat = individualFormat;
  const int firstOfGroup2 = nmark / 2 + 1;
  data.labels.clear();
  data.positions.clear();
  for (int m = 1; m <= nmark; ++m) {
    data.labels += std::string(m < firstOfGroup2 ? "  1" : "  2") + (m % 20 == 0 && m < nmark ? "\n" : "");
    const double p = m < firstOfGroup2 ? m - 1.0 : m - firstOfGroup2;
    data.positions += Fixed("%8.2f", p) + (m % 10 == 0 && m < nmark ? "\n" : "");
  }
  data.individuals.clear();
  for (int i = 1; i <= nind; ++i) {
    std::string row;
    for (int t = 1; t <= ntrait; ++t) row += Fixed("%8.2f", 10.5 + (t == 1 && Code(i, 2) == 3 ? 0.8 : 0.0) + (i % 13) / 20.0);
    for (int m = 1; m <= nmark; ++m) row += Fixed("%2.0f", Code(i, m));
    data.individuals.push_back(row);
  }
  return data;
}

struct CountsCase {
  const char* name;
  int nind, ntrait, nmark;
  const char* individualFormat;
};

const CountsCase COUNTS_CASES[] = {
    {"IndividualsBeyond500", 501, 2, 5, "(2F8.2,5I2)"},
    {"TraitsBeyond10", 20, 11, 5, "(11F8.2,5I2)"},
    {"MarkersBeyond100", 20, 2, 101, "(2F8.2,101I2)"},
    // One record over several lines: the format reverts to its last group on each.
    {"RecordsOverSeveralLines", 20, 2, 101, "(2F8.2/(40I2))"},
};

class LargeCounts : public testing::TestWithParam<CountsCase> {};

TEST_P(LargeCounts, RunToTheNormalEnd) {
  const CountsCase& c = GetParam();
  DataLines data = Cross(c.nind, c.ntrait, c.nmark, c.individualFormat);
  if (std::string(c.name) == "RecordsOverSeveralLines") {
    for (auto& row : data.individuals) {
      std::string split = row.substr(0, 16);
      for (size_t k = 16; k < row.size(); k += 80) {
        split += '\n';
        split.append(row, k, 80);
      }
      row = split;
    }
  }
  Sandbox box;
  WriteDefaultInputs(box);
  box.Write("cross.dat", DataFile(data));
  const ProgramRun run = box.Run("5\n2\n");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.find("Stop"), std::string::npos) << run.out;
  const std::vector<std::string> lines = CrLfLines(box.Read("cross.res"));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3].substr(0, 10), "  MAX.LOD=");
}

INSTANTIATE_TEST_SUITE_P(Counts, LargeCounts, testing::ValuesIn(COUNTS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A marker index of four digits and a position of 1000 cM do not fit the position line's
// three and six columns: they fill with asterisks, and the line keeps its layout.
TEST(LargeCounts, NarrowResultColumnsFillWithAsterisks) {
  DataLines data = Cross(20, 2, 2002, "(2F8.2,2002I2)");
  Sandbox box;
  WriteDefaultInputs(box);
  box.Write("cross.dat", DataFile(data));
  const ProgramRun run = box.Run("500\n0\n");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::vector<std::string> lines = CrLfLines(box.Read("cross.res"));
  // Group 1 spans 0..1000 cM over markers 1..1001: positions 0, 500 and 1000.
  ASSERT_GE(lines.size(), 5u);
  const std::string& at500 = lines[3];
  const std::string& at1000 = lines[4];
  EXPECT_EQ(at500.substr(0, 9), "500.00501");
  EXPECT_EQ(at1000.substr(0, 14), "*********   .0") << at1000;
  EXPECT_EQ(at1000.size(), at500.size());
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LODSCAN_NO_MEMORY_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define LODSCAN_NO_MEMORY_LIMIT 1
#endif
#endif

// Counts whose tables do not fit the memory the run may have end the run with a report
// naming them, never a crash. The program runs with its address space limited to 150 MB;
// the genotype table of 9999 x 9999 takes 200 MB. (Not under the sanitizers, whose shadow
// memory needs far more address space than that.)
TEST(LargeCounts, MemoryThatCannotBeHadIsReportedWithTheCounts) {
#ifdef LODSCAN_NO_MEMORY_LIMIT
  GTEST_SKIP() << "address space limits do not work with the sanitizers";
#else
  DataLines data;
  data.dims = "9999   19999   1";
  data.individuals.clear();
  Sandbox box;
  WriteDefaultInputs(box);
  box.Write("cross.dat", DataFile(data));
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = rlim_t{150} << 20;
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
  const ProgramRun run = box.Run("5\n0\n");
  ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "\nrun-time error 33: MEMORY\n- not enough memory for a run of 9999 individuals, 1 traits and 9999 "
            "markers (the genotype table alone takes 200 MB)\n");
#endif
}

}  // namespace
}  // namespace lodscan
