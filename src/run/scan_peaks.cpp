// The peak of every scanned group: the first position of its largest LOD as the result file writes it.
#include "run/scan_peaks.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "report/formatted.h"

namespace lodscan {

namespace {

constexpr int LOD_WIDTH = 10;
constexpr int LOD_DECIMALS = 5;

}  // namespace

double LodAsWritten(double lod) {
  if (!std::isfinite(lod)) return lod;
  Record field{};
  FormatF(field, LOD_WIDTH, LOD_DECIMALS, Real(lod));
  const std::string text(field.text, static_cast<std::size_t>(field.len));
  if (text.find('*') != std::string::npos) return lod;
  return std::strtod(text.c_str(), nullptr);
}

void ScanPeaks::Add(int32_t g, double position, double lod) {
  const double written = LodAsWritten(lod);
  if (peaks_.empty() || peaks_.back().g != g) {
    peaks_.push_back({g, position, lod});
    written_ = written;
  } else if (written > written_) {
    peaks_.back() = {g, position, lod};
    written_ = written;
  }
}

}  // namespace lodscan
