// Files and folders written whole or not at all.
#include "common/whole_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "common/tool_error.h"

namespace lodscan::toolkit {
namespace {

namespace fs = std::filesystem;

class WholeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test process gets its own folder under the system's temporary folder, named by process
    // id and cleared before use, so files left by an earlier run cannot change the result.
    dir_ = fs::temp_directory_path() / ("toolkit-test-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directory(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> Names(const fs::path& dir) const {
    std::vector<std::string> names;
    // Names are sorted, since the directory iterator gives no fixed order.
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Read(const fs::path& path) {
    // Read in binary so the bytes compare exactly as written.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir_;
};

TEST_F(WholeFile, FileReplacedOnlyWhenComplete) {
  const fs::path file = dir_ / "a.svg";
  WriteFileWhole(file, "first");
  // A short file is replaced by a 100000-byte one; that a.svg is then the only name in the folder
  // shows no temporary file is left behind.
  WriteFileWhole(file, std::string(100000, 'x'));
  EXPECT_EQ(Read(file).size(), 100000u);
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"a.svg"});
  // A file in a folder that does not exist cannot be written and throws ToolError.
  EXPECT_THROW(WriteFileWhole(dir_ / "no" / "a.svg", "text"), ToolError);
  fs::create_directory(dir_ / "folder");
  EXPECT_THROW(WriteFileWhole(dir_ / "folder", "text"), ToolError);  // a folder is not replaced
  // The failed write leaves the existing folder in place and adds no file beside it.
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"a.svg", "folder"}));
}

TEST_F(WholeFile, FolderWrittenOnceOrRefused) {
  WriteFolderWhole(dir_ / "run", {{"a.dat", "data"}, {"lodscan.par", "control"}});
  EXPECT_EQ(Names(dir_ / "run"), (std::vector<std::string>{"a.dat", "lodscan.par"}));
  EXPECT_EQ(Read(dir_ / "run" / "a.dat"), "data");
  try {
    // A second write to an existing folder must throw, never replace or add to it.
    WriteFolderWhole(dir_ / "run", {{"b.dat", "other"}});
    FAIL() << "an existing folder was replaced";
  } catch (const ToolError& e) {
    EXPECT_EQ(std::string(e.what()), (dir_ / "run").string() +
                                         ": already exists; nothing is replaced: name another folder with -o, or remove it");
  }
  // The parent folder does not exist, so the folder cannot be made.
  EXPECT_THROW(WriteFolderWhole(dir_ / "no" / "run", {}), ToolError);
  // A file that cannot be written (a name with a slash into no folder) leaves nothing behind.
  EXPECT_THROW(WriteFolderWhole(dir_ / "other", {{"a.dat", "x"}, {"missing/b.dat", "y"}}), ToolError);
  // Only run remains: neither other nor a partly written folder survives the failed writes.
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"run"});
}

}  // namespace
}  // namespace lodscan::toolkit
