// A picture as a list of shapes and placed texts, in pixels, before any drawing library sees it.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace lodscan::report_tool {

struct Colour {
  double r = 0, g = 0, b = 0, a = 1;
};

// A text whose box (left, top, width, height) is known: placed texts can be kept apart.
struct SceneText {
  std::string role;  // what it is: "title", "tick", "peak-label", ...
  std::string text;
  double left = 0, top = 0, width = 0, height = 0;
  double size = 12;  // pixels
  bool bold = false;
  bool upright = true;  // false: turned a quarter left about the box's centre
  bool halo = false;    // a white rim keeps it legible over lines
  Colour colour;
};

struct SceneLine {
  std::string role;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width = 1;
  Colour colour;
  std::vector<double> dashes;  // empty: solid
};

struct SceneRect {
  std::string role;
  double left = 0, top = 0, width = 0, height = 0;
  Colour fill;
  Colour stroke;
  double strokeWidth = 0;  // 0: no outline
};

struct SceneCircle {
  std::string role;
  double x = 0, y = 0, radius = 0;
  Colour fill, stroke;
  double strokeWidth = 1;
};

struct ScenePath {
  std::string role;
  std::vector<double> xy;  // x0, y0, x1, y1, ...
  double width = 1;
  Colour colour;
};

using SceneItem = std::variant<SceneRect, SceneLine, ScenePath, SceneCircle, SceneText>;

struct Scene {
  double width = 0, height = 0;  // in the scene's units
  double scale = 1;              // pixels (PDF: points) per unit in the file drawn
  std::vector<SceneItem> items;  // drawn in order

  template <typename T>
  std::vector<const T*> All(const std::string& role = "") const {
    std::vector<const T*> found;
    for (const SceneItem& item : items) {
      if (const T* t = std::get_if<T>(&item); t != nullptr && (role.empty() || t->role == role)) found.push_back(t);
    }
    return found;
  }
};

}  // namespace lodscan::report_tool
