// The serial and the parallel source of fits give the same run: every LH0, every scan
// maximum and every point handed on, for thread counts and windows of fits queued ahead,
// with and without passing over.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "run/fit_source.h"
#include "run/genome_scan.h"
#include "run/pass_over.h"
#include "run/scan_world.h"

namespace lodscan {
namespace {

class FitSources : public test::ScanWorld {
 protected:
  // The run's sequence of fits as the run sequence makes them: the real data's no-QTL fit
  // and scan, then per permutation the refit and the silent scan. The values and the bits of
  // every point handed on.
  std::vector<double> Trace(FitSource& fits, int nperm, bool passOver) {
    const ScanPlan plan = MakeScanPlan(in);
    std::FILE* console = std::tmpfile();
    std::vector<double> trace;
    {
      Output out(console);
      CarriedFit carried = StartOfRun(in);
      const auto y = RealTrait(in);
      const auto keep = [&](double lh) {
        trace.push_back(lh);
        trace.push_back(carried.NPAR);
        trace.insert(trace.end(), carried.point.X + 1, carried.point.X + IMAX_PARAMETERS + 1);
        trace.insert(trace.end(), carried.point.STEP + 1, carried.point.STEP + IMAX_PARAMETERS + 1);
        trace.push_back(carried.point.ITER);
      };
      FitOutcome null = fits.NullFit(0, *y, carried, in.NFREE_FILE);
      carried = null.carried;
      int64_t positions = 0;
      keep(GenomeScan(out, in, plan, ScanForm::Reporting, 0, *y, null.LH, carried, fits, positions));
      PermutationColumns columns(in);
      fits.StartPermutations(nperm, positions, columns,
                             passOver ? MakePassOverPlan(in, LikelihoodMode::Fast, plan) : nullptr);
      for (int64_t p = 1; p <= nperm; ++p) {
        const auto column = columns.Column(p);
        null = fits.NullFit(p, *column, carried, in.NFREE_TIED);
        carried = null.carried;
        keep(null.LH);
        int64_t scanned = 0;
        keep(GenomeScan(out, in, plan, ScanForm::Silent, p, *column, null.LH, carried, fits, scanned));
        columns.Release(p);
      }
    }
    std::fclose(console);
    return trace;
  }
};

TEST_F(FitSources, SerialAndParallelGiveTheSameRun) {
  const struct {
    const char* what;
    std::size_t positions;  // of each scan
    void (*change)(FitSources&);
  } models[] = {
      {"the example's model", 16, [](FitSources&) {}},
      {"gene 1 tied to gene 3, a pair held at 0.2", 16, [](FitSources& t) { t.in.LINK[2] = 4, t.X[5] = 0.2; }},
      {"premises broken: a free step beyond 1e290", 16,
       [](FitSources& t) { t.in.STEP[5] = 1e295, t.in.FREE[5] = 1; }},
      // Each evaluation flips the sign of the variance: a refit starts infeasible and the
      // parameter count drops to 0 for the rest of the run.
      {"a variance tied to its own negative: the count drops to 0 at a refit", 16,
       [](FitSources& t) {
         t.SetParameter(9, 10, 0, 1.0, 0.001, 10.0);
         t.SetParameter(10, -9, 0, 1.0, -10.0, 10.0);
       }},
      {"a step of 100 cM: one position in each group", 2, [](FitSources& t) { t.in.SCANSTEP = 100.0; }},
      {"one group at a step of 100 cM: a scan of one position", 1,
       [](FitSources& t) {
         t.SetMap({1, 1, 1, 1, 1, 1}, {0.0, 12.0, 30.0, 50.0, 70.0, 91.0});
         t.in.SCANSTEP = 100.0;
       }},
  };
  for (const auto& model : models) {
    SCOPED_TRACE(model.what);
    SetUp();
    model.change(*this);
    Finish();
    ASSERT_EQ(MakeScanPlan(in).positions.size(), model.positions);
    const auto serial = SerialFits(in, LikelihoodMode::Fast);
    const std::vector<double> expected = Trace(*serial, 7, false);
    const std::size_t perFit = 2 * IMAX_PARAMETERS + 3;
    bool dropped = false;
    for (std::size_t k = 1; k < expected.size(); k += perFit) dropped = dropped || expected[k] == 0.0;
    EXPECT_EQ(dropped, std::strstr(model.what, "drops") != nullptr);
    for (bool passOver : {false, true}) {
      const auto again = SerialFits(in, LikelihoodMode::Fast);
      const std::vector<double> got = Trace(*again, 7, passOver);
      EXPECT_EQ(std::memcmp(got.data(), expected.data(), sizeof(double) * expected.size()), 0) << "serial " << passOver;
      for (int threads : {2, 3, 5}) {
        // A window of 1 queues only the fit asked for: the thread that waits for it helps.
        for (std::optional<int64_t> window : {std::optional<int64_t>(1), {2}, {3}, {7}, std::optional<int64_t>()}) {
          const auto parallel = ParallelFits(in, std::make_shared<const ScanPlan>(MakeScanPlan(in)), threads,
                                             LikelihoodMode::Fast, window);
          const std::vector<double> traced = Trace(*parallel, 7, passOver);
          ASSERT_EQ(traced.size(), expected.size());
          EXPECT_EQ(std::memcmp(traced.data(), expected.data(), sizeof(double) * expected.size()), 0)
              << threads << " threads, window " << window.value_or(0) << ", passing over " << passOver;
        }
      }
    }
  }
}

}  // namespace
}  // namespace lodscan
