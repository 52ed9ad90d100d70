// The cells of one line of a tab-separated table.
#pragma once

#include <string>
#include <vector>

namespace lodscan::toolkit {

// The line's cells between tabs, as read.delim and pandas read them: n tabs give n + 1
// cells, empty ones included.
std::vector<std::string> TabCells(const std::string& line);

}  // namespace lodscan::toolkit
