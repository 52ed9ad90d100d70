// The permutation test's progress on a terminal: shown on standard error when that is a
// (pseudo-)terminal, and the console's bytes the same as without it.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/fixtures.h"
#include "e2e/sandbox.h"

namespace lodscan::test {
namespace {

struct TerminalRun {
  std::string terminal;  // every byte written to the pseudo-terminal
  std::string out;       // standard output, when it went to a file
  int status = -1;
};

[[noreturn]] void StartProgram(const Sandbox& box, int terminal, bool consoleOnTerminal,
                               const std::vector<std::string>& args) {
  if (chdir(box.dir().c_str()) != 0) _exit(126);
  const int in = open(".stdin", O_RDONLY);
  const int out = consoleOnTerminal ? terminal : open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) _exit(126);
  dup2(in, 0);
  dup2(out, 1);
  dup2(terminal, 2);
  std::vector<char*> argv{const_cast<char*>(LODSCAN_EXE)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(LODSCAN_EXE, argv.data());
  _exit(127);
}

// Standard error on a pseudo-terminal in raw mode (no line-end translation), standard output
// there too or in a file, standard input from `input`.
TerminalRun RunOnTerminal(const Sandbox& box, const std::string& input, bool consoleOnTerminal,
                          const std::vector<std::string>& args = {}) {
  box.Write(".stdin", input);
  TerminalRun run;
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return run;
  termios mode{};
  tcgetattr(slave, &mode);
  cfmakeraw(&mode);
  tcsetattr(slave, TCSANOW, &mode);
  const pid_t pid = fork();
  if (pid == 0) {
    close(master);
    StartProgram(box, slave, consoleOnTerminal, args);
  }
  close(slave);
  char buf[4096];
  for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) run.terminal.append(buf, static_cast<size_t>(n));
  close(master);
  int raw = 0;
  waitpid(pid, &raw, 0);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (!consoleOnTerminal) run.out = box.Read(".stdout");
  return run;
}

// The terminal's bytes without the display: its texts ("\rpermutations: ..." up to the next
// CR) and its clearings (CR, blanks, CR).
std::string WithoutDisplay(const std::string& s, int& shown) {
  std::string kept;
  shown = 0;
  for (size_t i = 0; i < s.size();) {
    if (s.compare(i, 15, "\rpermutations: ") == 0) {
      ++shown;
      i = s.find('\r', i + 1);
      if (i == std::string::npos) break;
      continue;
    }
    const size_t blanks = s[i] == '\r' ? s.find_first_not_of(' ', i + 1) : std::string::npos;
    if (blanks != std::string::npos && blanks > i + 1 && s[blanks] == '\r') {
      i = blanks + 1;
      continue;
    }
    kept += s[i++];
  }
  return kept;
}

TEST(ProgressOnTerminal, ShownOnStandardErrorAndClearedWhileTheConsoleKeepsItsBytes) {
  Sandbox box;
  WriteDefaultInputs(box);
  const ProgramRun plain = box.Run("2.5\n6\n");
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.err, "") << "nothing when standard error is not a terminal";

  const TerminalRun errOnly = RunOnTerminal(box, "2.5\n6\n", false);
  EXPECT_EQ(errOnly.status, 0);
  EXPECT_EQ(errOnly.out, plain.out);
  EXPECT_EQ(errOnly.terminal.rfind("\rpermutations: 0 of 6 done", 0), 0u) << errOnly.terminal;
  int shown = 0;
  EXPECT_EQ(WithoutDisplay(errOnly.terminal, shown), "") << "the display is cleared at the end";
  EXPECT_GE(shown, 1);

  // Console and display on one terminal: the display stands below the console's last line,
  // and the console's bytes are the same.
  const TerminalRun shared = RunOnTerminal(box, "2.5\n6\n", true);
  EXPECT_EQ(shared.status, 0);
  EXPECT_EQ(WithoutDisplay(shared.terminal, shown), plain.out);
  EXPECT_GE(shown, 1);

  const TerminalRun quiet = RunOnTerminal(box, "2.5\n6\n", true, {"--quiet"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_NE(quiet.terminal.find("\rpermutations: 0 of 6 done"), std::string::npos);
}

}  // namespace
}  // namespace lodscan::test
