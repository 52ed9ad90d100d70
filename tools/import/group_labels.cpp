// Labels for the linkage groups of an imported cross.
#include "import/group_labels.h"

#include <algorithm>
#include <set>

#include "import/program_limits.h"

namespace lodscan::import {

namespace {

// The number a name of digits only stands for, or -1.
int NumericLabel(const std::string& name) {
  if (name.empty() || name.size() > 12) return -1;
  long value = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value <= MAX_LABEL ? static_cast<int>(value) : -1;
}

int NextFree(std::set<int>& used, int& next) {
  while (used.count(next) > 0 || next > MAX_LABEL) next = next > MAX_LABEL ? 1 : next + 1;
  used.insert(next);
  return next;
}

}  // namespace

std::vector<int> GroupLabels(const std::vector<std::string>& chromosomes) {
  std::vector<int> labels(chromosomes.size(), -1);
  std::set<int> used;
  for (size_t g = 0; g < chromosomes.size(); ++g) {
    const int label = NumericLabel(chromosomes[g]);
    if (label >= 0 && used.insert(label).second) labels[g] = label;
  }
  int next = used.empty() ? 1 : *used.rbegin() + 1;
  for (int& label : labels) {
    if (label < 0) label = NextFree(used, next);
  }
  return labels;
}

}  // namespace lodscan::import
