// The permutation test's progress on a terminal: one line on standard error, redrawn in place.
#include "run/progress_display.h"

#include <cmath>

namespace lodscan {

namespace {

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
  if (done > 0 && seconds > 0.0) {
    const double rate = static_cast<double>(done) / seconds;
    std::snprintf(text, sizeof text, ", %.3g per second, about %s left", rate,
                  Duration(static_cast<double>(total - done) / rate).c_str());
    line += text;
  }
  return line;
}

ProgressDisplay::ProgressDisplay(Output& out, std::FILE* terminal, int64_t total, Clock::time_point start)
    : out_(out),
      terminal_(terminal),
      total_(total),
      start_(start),
      sharesConsole_(terminal != nullptr && out.ConsoleIsTerminal()),
      madeAt_(start),
      text_(ProgressText(0, total, 0.0)) {
  Show();
}

ProgressDisplay::~ProgressDisplay() { Clear(); }

void ProgressDisplay::BeforeConsole() {
  if (sharesConsole_ && !out_.quiet) Clear();
}

void ProgressDisplay::Update(int64_t done, Clock::time_point now) {
  if (terminal_ == nullptr) return;
  const bool due = now - madeAt_ >= REDRAW_INTERVAL;
  if (due) {
    madeAt_ = now;
    text_ = ProgressText(done, total_, std::chrono::duration<double>(now - start_).count());
  }
  if (due || !visible_) Show();
}

void ProgressDisplay::Show() {
  if (terminal_ == nullptr) return;
  if (sharesConsole_) out_.EndConsoleLine();
  out_.Flush();
  // Blanks after a shorter text cover what the longer one before it left.
  const int width = static_cast<int>(text_.size());
  std::fprintf(terminal_, "\r%s%*s", text_.c_str(), visible_ && shown_ > width ? shown_ - width : 0, "");
  std::fflush(terminal_);
  shown_ = visible_ && shown_ > width ? shown_ : width;
  visible_ = true;
}

void ProgressDisplay::Clear() {
  if (terminal_ == nullptr || !visible_) return;
  std::fprintf(terminal_, "\r%*s\r", shown_, "");
  std::fflush(terminal_);
  visible_ = false;
}

}  // namespace lodscan
