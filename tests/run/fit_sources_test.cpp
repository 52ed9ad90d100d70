// The serial and the parallel source of the real data's fits give the same scan: every value
// and every point handed on, for thread counts and windows of fits queued ahead, also when the
// parameter count drops to 0 in the middle of the scan.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "run/fit_source.h"
#include "run/genome_scan.h"
#include "run/scan_world.h"

namespace lodscan {
namespace {

class FitSources : public test::ScanWorld {
 protected:
  // The real data's no-QTL fit and scan: the values and the bits of every point handed on.
  std::vector<double> Trace(FitSource& fits) {
    const ScanPlan plan = MakeScanPlan(in);
    std::FILE* console = std::tmpfile();
    std::vector<double> trace;
    {
      Output out(console);
      CarriedFit carried = StartOfRun(in);
      const auto y = RealTrait(in);
      const FitOutcome null = fits.NullFit(*y, carried, in.NFREE_FILE);
      carried = null.carried;
      trace.push_back(GenomeScan(out, in, plan, *y, null.LH, carried, fits));
      trace.push_back(carried.NPAR);
      trace.insert(trace.end(), carried.point.X + 1, carried.point.X + IMAX_PARAMETERS + 1);
      trace.insert(trace.end(), carried.point.STEP + 1, carried.point.STEP + IMAX_PARAMETERS + 1);
      trace.push_back(carried.point.ITER);
    }
    std::fclose(console);
    return trace;
  }
};

TEST_F(FitSources, SerialAndParallelGiveTheSameScan) {
  const struct {
    const char* what;
    void (*change)(FitSources&);
  } models[] = {
      {"the example's model", [](FitSources&) {}},
      // The linked likelihood at the start lies far below the infeasible value at some
      // positions: a search there starts infeasible and the count drops to 0 mid-scan.
      {"a variance held at 1e-15 and gene 3 at 7: the count drops to 0 in the scan",
       [](FitSources& t) {
         t.SetParameter(9, 9, 0, 1e-15, 0.0, 10.0);
         t.SetParameter(4, 4, 0, 7.0, -10.0, 10.0);
       }},
      {"one group at a step of 100 cM: a scan of one position",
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
    const auto serial = SerialFits(in, LikelihoodMode::Fast);
    const std::vector<double> expected = Trace(*serial);
    EXPECT_EQ(expected[1] == 0.0, std::strstr(model.what, "drops") != nullptr);
    for (int threads : {2, 3, 5}) {
      WorkerPool pool(threads - 1);
      // A window of 1 queues only the fit asked for: the thread that waits for it helps.
      for (std::optional<int64_t> window : {std::optional<int64_t>(1), {2}, {7}, std::optional<int64_t>()}) {
        const auto parallel =
            ParallelFits(in, std::make_shared<const ScanPlan>(MakeScanPlan(in)), pool, LikelihoodMode::Fast, window);
        const std::vector<double> traced = Trace(*parallel);
        ASSERT_EQ(traced.size(), expected.size());
        EXPECT_EQ(std::memcmp(traced.data(), expected.data(), sizeof(double) * expected.size()), 0)
            << threads << " threads, window " << window.value_or(0);
      }
    }
  }
}

}  // namespace
}  // namespace lodscan
