// The peak of every scanned group: the first position of its largest LOD as the result file writes it.
#pragma once

#include <cstdint>
#include <vector>

namespace lodscan {

struct ScanPeak {
  int32_t g = 0;
  double position = 0.0;  // cM
  double lod = 0.0;       // the LOD there, as fitted
};

// The LODs of a scan, position by position in scan order. A group's peak is the first of
// its positions whose LOD, rounded to the result file's five decimals, is the group's
// largest: the peak the result file shows (and lodscan-report finds), whatever lies below
// the fifth decimal.
class ScanPeaks {
 public:
  void Add(int32_t g, double position, double lod);
  const std::vector<ScanPeak>& Peaks() const { return peaks_; }

 private:
  std::vector<ScanPeak> peaks_;
  double written_ = 0.0;  // the current group's peak LOD as written
};

// The LOD as the result file writes it (F10.5, rounded half up) read back; the value itself
// when it does not fit the field.
double LodAsWritten(double lod);

}  // namespace lodscan
