// Both commands' way of running: help and version, option spellings, faults and their exit statuses.
#include "common/tool_main.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>

#include "common/tool_error.h"

namespace lodscan::toolkit {
namespace {

// Gathers what one run gives: the exit status, both streams, and the values the options parsed
// into.
struct Outcome {
  int status;
  std::string out, err;
  std::string value;  // of --name
  std::vector<std::string> files;
};

// Each call builds a new CLI::App bound to a new Outcome, so no parsed value carries over between
// runs; the default work returns 0, so only parsing and help are tested.
Outcome RunWith(const std::vector<std::string>& args, const std::function<int()>& work = [] { return 0; }) {
  CLI::App app;
  SetUpToolApp(app, {"usage: tool FILE\n", "tool 9.9"});
  Outcome o{};
  app.add_option("--name", o.value);
  app.add_option("files", o.files);
  std::ostringstream out, err;
  o.status = RunTool(app, "tool", args, out, err, work);
  o.out = out.str();
  o.err = err.str();
  return o;
}

TEST(RunTool, HelpVersionAndOptionSpellings) {
  // Help and version write the texts given to SetUpToolApp to standard output, the version with a
  // line end added.
  EXPECT_EQ(RunWith({"--help"}).out, "usage: tool FILE\n");
  EXPECT_EQ(RunWith({"-h"}).out, "usage: tool FILE\n");
  EXPECT_EQ(RunWith({"--version"}).out, "tool 9.9\n");
  // The option's value is taken whether written as a separate word or after "=", and on either
  // side of the positional file.
  for (const auto& args : std::vector<std::vector<std::string>>{{"--name", "x", "f"}, {"f", "--name=x"}}) {
    const Outcome o = RunWith(args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.value, "x");
    EXPECT_EQ(o.files, std::vector<std::string>{"f"});
  }
  // After "--" every word is positional, even one that looks like an option, so --name stays
  // unset.
  const Outcome dashes = RunWith({"--", "--name", "-f"});
  EXPECT_EQ(dashes.value, "");
  EXPECT_EQ(dashes.files, (std::vector<std::string>{"--name", "-f"}));
}

TEST(RunTool, EachFaultItsMessageAndExitStatus) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::function<int()> work;
    int status;
    std::string err;
  } cases[] = {
      {"done", {}, [] { return 0; }, 0, ""},
      {"unknown option", {"--colour"}, [] { return 0; }, 2,
       "tool: The following argument was not expected: --colour\nTry 'tool --help'.\n"},
      {"option twice", {"--name", "a", "--name", "b"}, [] { return 0; }, 2,
       "tool: --name: At Most 1 required but received 2\nTry 'tool --help'.\n"},
      {"usage error", {}, []() -> int { throw UsageError("two files needed"); }, 2,
       "tool: two files needed\nTry 'tool --help'.\n"},
      {"tool error", {}, []() -> int { throw ToolError(Place{"x.csv", 3, 2, "wt"}, "not a number"); }, 1,
       "tool: x.csv, line 3, column 2 (wt): not a number\n"},
      {"no memory", {}, []() -> int { throw std::bad_alloc(); }, 1, "tool: out of memory\n"},
      {"last resort", {}, []() -> int { throw std::logic_error("oops"); }, 1,
       "tool: internal error, please report it: oops\n"},
  };
  // Command-line faults, from the parser or a thrown UsageError, give status 2 and a line pointing
  // to --help; a ToolError, running out of memory and any other exception give 1 without it, and
  // none of them writes to standard output.
  for (const auto& c : cases) {
    const Outcome o = RunWith(c.args, c.work);
    EXPECT_EQ(o.status, c.status) << c.what;
    EXPECT_EQ(o.err, c.err) << c.what;
    EXPECT_EQ(o.out, "") << c.what;
  }
}

TEST(Describe, LeavesOutWhatIsNotKnown) {
  // Describe leaves out a line or column of 0 and puts the field's name in brackets; ToolError's
  // message joins the place and the text with ": ".
  EXPECT_EQ(Describe(Place{"a.csv"}), "a.csv");
  EXPECT_EQ(Describe(Place{"a.csv", 4}), "a.csv, line 4");
  EXPECT_EQ(Describe(Place{"a.csv", 4, 7}), "a.csv, line 4, column 7");
  EXPECT_EQ(Describe(Place{"a.csv", 0, 0, "wt"}), "a.csv (wt)");
  EXPECT_STREQ(ToolError(Place{"a.csv", 4}, "bad").what(), "a.csv, line 4: bad");
}

}  // namespace
}  // namespace lodscan::toolkit
