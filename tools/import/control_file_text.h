// The control file lodscan.par of an imported cross.
#pragma once

#include <string>

namespace lodscan::import {

inline constexpr const char* CONTROL_FILE = "lodscan.par";

// Ten heading lines (the first is `title`), the data, parameter and result file names,
// trait 1 and no fixed gene. Lines end with LF.
std::string BuildControlFile(const std::string& title, const std::string& data, const std::string& parameters,
                             const std::string& result);

}  // namespace lodscan::import
