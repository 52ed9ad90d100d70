// How a companion command fails: a message for the user that names the file, line and column.
#include "common/tool_error.h"

namespace lodscan::toolkit {

std::string Describe(const Place& place) {
  std::string text = place.file;
  if (place.line > 0) text += ", line " + std::to_string(place.line);
  if (place.column > 0) text += ", column " + std::to_string(place.column);
  if (!place.name.empty()) text += " (" + place.name + ")";
  return text;
}

ToolError::ToolError(const std::string& message) : std::runtime_error(message) {}

ToolError::ToolError(const Place& place, const std::string& what) : std::runtime_error(Describe(place) + ": " + what) {}

void Fail(const Place& place, const std::string& what) { throw ToolError(place, what); }

}  // namespace lodscan::toolkit
