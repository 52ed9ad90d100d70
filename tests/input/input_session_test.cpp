// Readers given their own session: files, names, keyboard and console of a test's choosing.
#include "input/input_session.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/run_inputs.h"
#include "input/control_file.h"
#include "input/open_named_file.h"
#include "read_test_support.h"

namespace lodscan {
namespace {

using testing_support::Contents;
using testing_support::TempFileWith;

// A session whose console is a temporary file, whose keyboard holds `answers` and whose
// files are served from `files` by name (a name not there does not exist); every open is
// noted.
struct TestSession {
  std::FILE* console = std::tmpfile();
  Output out{console, false};
  InputSession session{out};
  std::map<std::string, std::string> files;
  std::vector<std::string> opened;  // "rb name" or "wb name"

  explicit TestSession(const std::string& answers) {
    session.keyboard.in = TempFileWith(answers);
    session.open = [this](const char* name, const char* mode) -> std::FILE* {
      opened.push_back(std::string(mode) + " " + name);
      const auto file = files.find(name);
      if (mode[0] == 'r' && file == files.end()) {
        errno = ENOENT;
        return nullptr;
      }
      return mode[0] == 'r' ? TempFileWith(file->second) : std::tmpfile();
    };
  }
  ~TestSession() {
    std::fclose(session.keyboard.in);
    std::fclose(console);
  }
  std::string Console() { return Contents(console); }
};

std::string ControlText(const std::string& nfix) {
  std::string text;
  for (int i = 1; i <= 10; ++i) text += "heading\n";
  return text + "\n\nout.res\n 1\n" + nfix + "\n";
}

TEST(InputSession, EachSessionHasItsOwnNamesKeyboardAndConsole) {
  TestSession a("");
  TestSession b("asked.dat\n");
  a.session.arguments.names = {"", "first.dat"};
  a.files["first.dat"] = "x\n";
  b.files["asked.dat"] = "y\n";
  const char blank[] = "   ";
  OpenNamedFile(a.session, InputRole::Data, blank, 3, a.session.data);
  OpenNamedFile(b.session, InputRole::Data, blank, 3, b.session.data);
  EXPECT_STREQ(a.session.data.name, "first.dat");
  EXPECT_STREQ(b.session.data.name, "asked.dat");
  EXPECT_EQ(a.Console(), "");
  EXPECT_EQ(b.Console(), "File name missing or blank - please enter file name\r\nUNIT 1? ");
  EXPECT_EQ(a.opened, std::vector<std::string>{"rb first.dat"});
}

TEST(InputSession, ControlFileCheckStopsOnTheSessionsConsole) {
  TestSession t("");
  t.files["lodscan.par"] = ControlText(" 7");
  const auto in = std::make_unique<RunInputs>();
  int status = -1;
  try {
    ReadControlHead(t.session, *in);
    ReadFixedGeneCount(t.session, *in);
  } catch (const RunEnd& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(t.Console(), "number of genes to fix 0,1 or 2\r\nStop - Program terminated.\r\n");
}

// A missing input is reported with its role, and nothing is opened for writing.
TEST(InputSession, MissingInputIsNeverCreated) {
  TestSession t("");
  t.files["lodscan.par"] = ControlText(" 0");
  const auto in = std::make_unique<RunInputs>();
  ReadControlHead(t.session, *in);
  const char name[] = "model.prm";
  const std::string report = testing_support::RunTimeErrorReport(
      [&] { OpenNamedFile(t.session, InputRole::Parameters, name, 9, t.session.parameters); });
  EXPECT_EQ(report.rfind("\nrun-time error 32: OPEN(model.prm)\n- the parameter file does not exist; it was "
                         "looked for in the folder ",
                         0),
            0u)
      << report;
  EXPECT_EQ(t.opened, (std::vector<std::string>{"rb lodscan.par", "rb model.prm"}));
}

}  // namespace
}  // namespace lodscan
