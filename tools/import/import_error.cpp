// Messages of a failed import.
#include "import/import_error.h"

namespace lodscan::import {

std::string Place(const std::string& file, long line, long column, const std::string& name) {
  std::string place = file;
  if (line > 0) place += ", line " + std::to_string(line);
  if (column > 0) place += ", column " + std::to_string(column);
  if (!name.empty()) place += " (" + name + ")";
  return place;
}

// Always throws, so a caller's following line never runs after a fault.
void Fail(const std::string& place, const std::string& what) { throw ImportError(place + ": " + what); }

}  // namespace lodscan::import
