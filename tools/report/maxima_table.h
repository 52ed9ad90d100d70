// The permutation maxima of a run of many traits (NAME.maxima.tsv): one row per permutation, one column per trait.
#pragma once

#include <string>
#include <vector>

namespace lodscan::report_tool {

struct MaximaTable {
  std::string file;                         // empty: no table
  std::vector<std::string> traits;          // the columns' names after `permutation`, in order
  std::vector<std::vector<double>> maxima;  // by column: the maximum of permutation k at k-1

  bool Present() const { return !file.empty(); }
  size_t Permutations() const { return maxima.empty() ? 0 : maxima.front().size(); }
};

// NAME.maxima.tsv beside the result file's name.
std::string MaximaTableBeside(const std::string& resultFile);

// Reads the table. A header that does not begin with `permutation` or names no trait (or
// an empty one), a row of another number of cells, permutations not numbered 1, 2, ... in
// order, or a maximum that is not a number is a ToolError naming the file and the line.
MaximaTable ReadMaximaTable(const std::string& file);

}  // namespace lodscan::report_tool
