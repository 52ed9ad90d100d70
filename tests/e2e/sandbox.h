// A temporary folder of a test's own, in which the built program is run with fixture files and console answers.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lodscan::test {

struct ProgramRun {
  std::string out;  // standard output, bytes as written
  std::string err;  // standard error
  int status = -1;  // exit status
};

// An environment variable of the program's process: set to the value, or removed when
// there is none.
struct EnvSetting {
  std::string name;  // a plain variable name: letters, digits and underscores
  std::optional<std::string> value;
};

class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Write(const std::string& name, const std::string& content) const;  // gives the path
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  std::vector<std::string> Names() const;  // of the entries in the folder, sorted

  // Runs the program in the folder with the arguments and the text as standard input; the
  // environment is the test's own, changed by the settings.
  ProgramRun Run(const std::string& input, const std::vector<std::string>& args = {},
                 const std::vector<EnvSetting>& env = {}) const;

 private:
  std::string dir_;
};

// Splits text at CR LF (the console's and the result file's line ends).
std::vector<std::string> CrLfLines(const std::string& text);

}  // namespace lodscan::test
