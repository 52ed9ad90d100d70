// Test helpers: a marker map, genotype rows and an expected early end of the run.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "report/console.h"
#include "run/run_end.h"
#include "run/run_state.h"

namespace lodscan::test {

// Markers in order with their group labels and positions (cM); builds GRPEND and NGROUP.
inline void SetMap(std::initializer_list<int> labels, std::initializer_list<double> positions) {
  int m = 0;
  for (int label : labels) RS.LG[++m] = static_cast<int16_t>(label);
  RS.NMARK = m;
  m = 0;
  for (double p : positions) RS.POS[++m] = p;
  BuildGroupEnds();
  RS.NGROUP = RS.groupsFound;
}

// Genotype codes of individual ind at markers 1, 2, ...
inline void SetCodes(int ind, std::initializer_list<int> codes) {
  int m = 0;
  for (int code : codes) RS.GENO[ind][++m] = static_cast<int16_t>(code);
  if (ind > RS.NIND) RS.NIND = ind;
}

struct EndOfRun {
  bool ended = false;
  int status = -1;
  std::string console;
};

// Runs `action` with the console on standard output and captures what it writes and
// whether it ended the run.
inline EndOfRun RunCapturingEnd(const std::function<void()>& action) {
  EndOfRun result;
  ConsoleSetStream(stdout, false);
  testing::internal::CaptureStdout();
  try {
    action();
  } catch (const RunEnd& end) {
    result.ended = true;
    result.status = end.status;
  }
  ConsoleFlush();
  result.console = testing::internal::GetCapturedStdout();
  return result;
}

}  // namespace lodscan::test
