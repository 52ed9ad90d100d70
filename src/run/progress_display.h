// The permutation test's progress on a terminal: one line on standard error, redrawn in place.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "report/console.h"

namespace lodscan {

// The text of the display: permutations done of the total, the rate and the time left
// (rate and time left once one permutation is done and time has passed).
std::string ProgressText(int64_t done, int64_t total, double seconds);

// The text of the display of a run of several traits, each its real data's scan and then
// `permutations` permutations: `done` of `total` such steps (a trait's scan or one of its
// permutations) taken, shown as traits done, permutations done, the rate and the time left.
std::string TraitsProgressText(int64_t done, int64_t total, double seconds, int64_t permutations);

// Draws the display on `terminal` (null: nothing is ever written) and clears it when it goes.
// When the console is a terminal too, the display takes the line below the console's last
// line: the console's pending line break is written first, and the display is cleared
// before each console line, so that the console's bytes stay as they are.
class ProgressDisplay {
 public:
  using Clock = std::chrono::steady_clock;

  // The text of `done` of `total` after `seconds`.
  using TextOf = std::function<std::string(int64_t done, int64_t total, double seconds)>;

  ProgressDisplay(Output& out, std::FILE* terminal, int64_t total, Clock::time_point start = Clock::now(),
                  TextOf textOf = ProgressText);
  ~ProgressDisplay();
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;

  // Before console lines: takes the display away when it shares the console's terminal.
  void BeforeConsole();
  // `done` permutations are done at `now`: the text is made anew at most every
  // REDRAW_INTERVAL, and the display shown again.
  void Update(int64_t done, Clock::time_point now = Clock::now());

  static constexpr std::chrono::milliseconds REDRAW_INTERVAL{250};

 private:
  void Show();
  void Clear();

  Output& out_;
  std::FILE* terminal_;
  const int64_t total_;
  const Clock::time_point start_;
  const TextOf textOf_;
  const bool sharesConsole_;
  Clock::time_point madeAt_;
  std::string text_;
  bool visible_ = false;
  int shown_ = 0;  // columns the display covers on its line while visible
};

}  // namespace lodscan
