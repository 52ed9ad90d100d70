// The permutation test's progress on a terminal: one line on standard error, redrawn in place.
#include "run/progress_display.h"

#include <cmath>
#include <utility>

namespace lodscan {

namespace {

// Rounds to whole seconds, then picks the units by size: below 100 s as seconds alone, below 6000
// s as minutes and seconds, else as hours and the minutes within the hour. For example, 125 s
// gives "2 min 5 s", and 7384 s gives "2 h 3 min" (7384 / 60 = 123, and 123 % 60 = 3).
std::string Duration(double seconds) {
  const long long s = std::llround(seconds);
  char text[48];
  if (s < 100) {
    std::snprintf(text, sizeof text, "%lld s", s);
  } else if (s < 6000) {
    std::snprintf(text, sizeof text, "%lld min %lld s", s / 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld h %lld min", s / 3600, s / 60 % 60);
  }
  return text;
}

}  // namespace

std::string ProgressText(int64_t done, int64_t total, double seconds) {
  char text[160];
  std::snprintf(text, sizeof text, "permutations: %lld of %lld done", static_cast<long long>(done),
                static_cast<long long>(total));
  std::string line = text;
  // The rate and time left are added only after some progress and some time, so neither division
  // meets a zero. For example, 30 of 100 after 60 s gives 0.5 per second and 70 / 0.5 = 140 s, "2
  // min 20 s", left.
  if (done > 0 && seconds > 0.0) {
    const double rate = static_cast<double>(done) / seconds;
    std::snprintf(text, sizeof text, ", %.3g per second, about %s left", rate,
                  Duration(static_cast<double>(total - done) / rate).c_str());
    line += text;
  }
  return line;
}

std::string TraitsProgressText(int64_t done, int64_t total, double seconds, int64_t permutations) {
  // Each trait takes permutations + 1 steps, and its scan comes first. With 10 permutations and 25
  // done: 2 traits done, 3 steps into the third, so 2 * 10 + 2 = 22 permutations done.
  const int64_t per = permutations + 1;
  const int64_t traits = total / per;
  const int64_t traitsDone = done / per;
  const int64_t within = done % per;  // the trait under way: its scan, then its permutations
  const int64_t permutationsDone = traitsDone * permutations + (within > 0 ? within - 1 : 0);
  char text[200];
  std::snprintf(text, sizeof text, "traits: %lld of %lld done", static_cast<long long>(traitsDone),
                static_cast<long long>(traits));
  std::string line = text;
  if (permutations > 0) {
    std::snprintf(text, sizeof text, ", permutations: %lld of %lld", static_cast<long long>(permutationsDone),
                  static_cast<long long>(traits * permutations));
    line += text;
  }
  if (done > 0 && seconds > 0.0) {
    const double rate = static_cast<double>(done) / seconds;
    // The rate shown is per trait, so it is divided by the steps per trait; the time left uses the
    // rate per step.
    std::snprintf(text, sizeof text, ", %.3g traits per second, about %s left", rate / static_cast<double>(per),
                  Duration(static_cast<double>(total - done) / rate).c_str());
    line += text;
  }
  return line;
}

// The text for 0 done is made and shown at once, so the display appears before the first Update.
ProgressDisplay::ProgressDisplay(Output& out, std::FILE* terminal, int64_t total, Clock::time_point start,
                                 TextOf textOf)
    : out_(out),
      terminal_(terminal),
      total_(total),
      start_(start),
      textOf_(std::move(textOf)),
      sharesConsole_(terminal != nullptr && out.ConsoleIsTerminal()),
      madeAt_(start),
      text_(textOf_(0, total, 0.0)) {
  Show();
}

ProgressDisplay::~ProgressDisplay() { Clear(); }

void ProgressDisplay::BeforeConsole() {
  if (sharesConsole_ && !out_.quiet) Clear();
}

void ProgressDisplay::Update(int64_t done, Clock::time_point now) {
  if (terminal_ == nullptr) return;
  // The text is made anew only when REDRAW_INTERVAL has passed since it was last made. Otherwise
  // the old text is drawn again only if it is hidden, for example after BeforeConsole cleared it.
  const bool due = now - madeAt_ >= REDRAW_INTERVAL;
  if (due) {
    madeAt_ = now;
    text_ = textOf_(done, total_, std::chrono::duration<double>(now - start_).count());
  }
  if (due || !visible_) Show();
}

void ProgressDisplay::Show() {
  if (terminal_ == nullptr) return;
  // The console's pending line break and buffered bytes go out first, so the display starts its
  // own line after them.
  if (sharesConsole_) out_.EndConsoleLine();
  out_.Flush();
  // Blanks after a shorter text cover what the longer one before it left.
  const int width = static_cast<int>(text_.size());
  // When the earlier text was wider, blanks pad the new one up to that width. For example, a width
  // of 50 shown and a new text of 45 gives 5 blanks.
  std::fprintf(terminal_, "\r%s%*s", text_.c_str(), visible_ && shown_ > width ? shown_ - width : 0, "");
  std::fflush(terminal_);
  // While visible, shown_ keeps the widest width drawn, since the padding covers up to it.
  shown_ = visible_ && shown_ > width ? shown_ : width;
  visible_ = true;
}

void ProgressDisplay::Clear() {
  if (terminal_ == nullptr || !visible_) return;
  // Blanks over every column shown, then a return to the line's start, leave the line empty for
  // the console.
  std::fprintf(terminal_, "\r%*s\r", shown_, "");
  std::fflush(terminal_);
  visible_ = false;
}

}  // namespace lodscan
