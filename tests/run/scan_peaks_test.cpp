// Each scanned group's peak: the first position of its largest LOD as the result file writes it.
#include "run/scan_peaks.h"

#include <gtest/gtest.h>

#include <vector>

namespace lodscan {
namespace {

// One scanned position as it is handed to ScanPeaks::Add: its group, its place in cM and its LOD.
struct Position {
  int32_t g;
  double position, lod;
};

// Each case feeds its positions in scan order and compares the peaks against the expected group,
// position and LOD, one peak for each group.
TEST(ScanPeaks, FirstPositionOfTheLargestWrittenLod) {
  const struct {
    const char* what;
    std::vector<Position> scan;
    std::vector<ScanPeak> peaks;
  } cases[] = {
      {"the largest", {{1, 0, 0.5}, {1, 2, 1.5}, {1, 4, 1.2}}, {{1, 2, 1.5}}},
      {"equal as written: the first, though a later one is larger below the fifth decimal",
       {{1, 0, 1.000001}, {1, 2, 1.000004}, {1, 4, 0.9}},
       {{1, 0, 1.000001}}},
      {"larger as written", {{1, 0, 1.000004}, {1, 2, 1.000006}}, {{1, 2, 1.000006}}},
      {"every LOD below 0", {{3, 0, -0.2}, {3, 1, -0.1}, {3, 2, -0.30}}, {{3, 1, -0.1}}},
      {"each group its own",
       {{1, 0, 2.0}, {1, 5, 1.0}, {2, 0, 0.1}, {2, 5, 0.3}},
       {{1, 0, 2.0}, {2, 5, 0.3}}},
  };
  for (const auto& c : cases) {
    // A fresh ScanPeaks for each case, so no peak from an earlier case carries over.
    ScanPeaks peaks;
    for (const Position& p : c.scan) peaks.Add(p.g, p.position, p.lod);
    ASSERT_EQ(peaks.Peaks().size(), c.peaks.size()) << c.what;
    for (std::size_t k = 0; k < c.peaks.size(); ++k) {
      EXPECT_EQ(peaks.Peaks()[k].g, c.peaks[k].g) << c.what;
      EXPECT_EQ(peaks.Peaks()[k].position, c.peaks[k].position) << c.what;
      EXPECT_EQ(peaks.Peaks()[k].lod, c.peaks[k].lod) << c.what;
    }
  }
  // LodAsWritten rounds to five decimals, so 1.000004 and 1.000001 both count as 1.0. That tie is
  // why the earlier position stays the peak in the second case.
  EXPECT_EQ(LodAsWritten(1.000004), 1.0);
  EXPECT_EQ(LodAsWritten(-0.000004), 0.0);
  EXPECT_EQ(LodAsWritten(1.250005), 1.25001) << "half up";
  EXPECT_EQ(LodAsWritten(2.000005), 2.0) << "half up from its 17 digits, 2.0000049999999998";
  EXPECT_EQ(LodAsWritten(-1e17), -1e17) << "too wide for its columns: the value itself";
}

}  // namespace
}  // namespace lodscan
