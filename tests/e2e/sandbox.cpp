// A temporary folder of a test's own, in which the built program is run with fixture files and console answers.
#include "e2e/sandbox.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lodscan::test {

namespace {

// Wraps the text in single quotes for the shell, so spaces, tabs and other special characters
// reach the program as they are. Each single quote inside becomes '\'' (close the quotes, add an
// escaped quote, reopen them), so it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

// The name is put into the command without quotes, so only letters, digits and underscores are
// allowed, and never a digit first: LODSCAN_THREADS passes, while 2X and A-B fail.
bool IsVariableName(const std::string& name) {
  const auto plain = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
  return !name.empty() && std::isdigit(static_cast<unsigned char>(name[0])) == 0 &&
         std::all_of(name.begin(), name.end(), plain);
}

// Shell commands that set or remove the variables before the program starts.
std::string EnvCommands(const std::vector<EnvSetting>& env) {
  // Each setting becomes "export NAME='value' && " or "unset NAME && ". The chain ends with "&&"
  // so that the launcher or program follows directly, and a failing step stops the program from
  // starting.
  std::string commands;
  for (const auto& e : env) {
    if (!IsVariableName(e.name)) throw std::invalid_argument("not a variable name: " + e.name);
    commands += e.value ? "export " + e.name + "=" + Quote(*e.value) + " && " : "unset " + e.name + " && ";
  }
  return commands;
}

}  // namespace

Sandbox::Sandbox() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lodscan-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer itself, so pattern must be a writable string. It
  // then holds the path of the new folder.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
}

Sandbox::~Sandbox() {
  // The error code keeps remove_all from throwing out of the destructor. A folder that cannot be
  // removed is left behind.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string Sandbox::Write(const std::string& name, const std::string& content) const {
  // The temporary stream is closed at the end of this statement, which flushes the content before
  // the path is returned or the program is run. Write failures are not reported.
  std::ofstream(Path(name), std::ios::binary) << content;
  return Path(name);
}

std::string Sandbox::Read(const std::string& name) const {
  // A missing or unreadable file gives an empty string, not an error.
  std::ifstream file(Path(name), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

bool Sandbox::Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

std::vector<std::string> Sandbox::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
  // Sorted so that tests do not depend on the order in which the folder is listed.
  std::sort(names.begin(), names.end());
  return names;
}

ProgramRun Sandbox::Run(const std::string& input, const std::vector<std::string>& args,
                        const std::vector<EnvSetting>& env) const {
  // Standard input goes through a file in the folder. The three stream files are removed after the
  // run, so the folder afterwards lists only what the tests and the program wrote.
  Write(".stdin", input);
  std::string command = "cd ";
  command.append(Quote(dir_)).append(" && ").append(EnvCommands(env));
  // LODSCAN_TEST_LAUNCHER runs the program under a launcher, e.g. "mpirun -n 2" for the
  // MPI build: the same bytes are expected.
  if (const char* launcher = std::getenv("LODSCAN_TEST_LAUNCHER"); launcher != nullptr && *launcher != '\0') {
    command.append(launcher).append(" ");
  }
  command.append(Quote(LODSCAN_EXE));
  for (const auto& a : args) command.append(" ").append(Quote(a));
  command += " < .stdin > .stdout 2> .stderr";
  const int raw = std::system(command.c_str());
  ProgramRun run;
  // A program ended by a signal has no exit status, and is reported as -1.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = Read(".stdout");
  run.err = Read(".stderr");
  for (const char* f : {".stdin", ".stdout", ".stderr"}) std::filesystem::remove(dir_ + "/" + f);
  return run;
}

// For example, "a\r\nb" gives {"a", "b"} and "a\r\n" gives {"a"}: a final CR LF adds no empty
// line. Empty text gives no lines, and a lone LF stays inside its line.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      if (start < text.size()) lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
}

}  // namespace lodscan::test
