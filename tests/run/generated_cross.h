// A generated cross read through the run's own input steps, for tests beyond the old limits.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/run_inputs.h"
#include "input/input_session.h"
#include "report/console.h"
#include "run/run_sequence.h"
#include "run/trait_transform.h"
#include "synthetic/synthetic_cross.h"

namespace lodscan::test {

// The cross's files in a temporary folder, the working folder while it lives.
class FolderOfCross {
 public:
  explicit FolderOfCross(const synthetic::Cross& cross)
      : old_(std::filesystem::current_path()),
        dir_(std::filesystem::temp_directory_path() / ("lodscan-cross-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir_);
    synthetic::WriteFolder(cross, dir_.string());
    std::filesystem::current_path(dir_);
  }
  ~FolderOfCross() {
    std::filesystem::current_path(old_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  FolderOfCross(const FolderOfCross&) = delete;
  FolderOfCross& operator=(const FolderOfCross&) = delete;

 private:
  std::filesystem::path old_, dir_;
};

// The run's inputs for the generated cross, its trait transformed as a run does, scanned
// every `step` cM.
inline std::unique_ptr<RunInputs> ReadGeneratedCross(const synthetic::CrossRecipe& recipe, double step) {
  auto in = std::make_unique<RunInputs>();
  {
    FolderOfCross folder(synthetic::MakeCross(recipe));
    Output out;
    InputSession session(out);
    ReadInputFiles(session, *in);
    TransformTrait(out, *in);
  }
  in->SCANSTEP = step;
  return in;
}

}  // namespace lodscan::test
