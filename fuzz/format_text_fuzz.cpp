// Fuzz target: a format text parsed, then walked edit by edit, checking the walk's invariants.
//
// The walk is compared with a plain recursive expansion of the parsed items: the same edits
// in the same order, repeat counts, groups and reversion included. Both stop after a bounded
// number of edits, so repeat counts of any size cost nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "input/format_text.h"

namespace lodscan {
namespace {

constexpr size_t MAX_EDITS = 2000;
constexpr size_t MAX_TEXT = 4096;

void Require(bool condition) {
  if (!condition) std::abort();
}

struct Reference {
  const std::vector<FormatNode>& nodes;
  std::vector<Edit>& out;
  bool stopped = false;  // enough edits, or a fault met

  void Emit(const Edit& e) {
    out.push_back(e);
    if (e.kind == EditKind::Error || out.size() >= MAX_EDITS) stopped = true;
  }

  // The items from..to of one pass.
  void Items(int from, int to) {
    for (int j = from; j < to && !stopped; j = nodes[static_cast<size_t>(j)].end) Item(j);
  }

  void Item(int j) {
    const FormatNode& node = nodes[static_cast<size_t>(j)];
    switch (node.type) {
      case FormatNode::Type::Field:
        for (int64_t r = 0; r < node.repeat && !stopped; ++r) Emit(node.edit);
        break;
      case FormatNode::Type::Slash: {
        Edit e;
        e.kind = EditKind::NextLine;
        Emit(e);
        break;
      }
      case FormatNode::Type::Group:
        if (node.pure) {
          Emit(node.edit);
        } else {
          for (int64_t r = 0; r < node.repeat && !stopped; ++r) Items(j + 1, node.end);
        }
        break;
      default:
        Emit(node.edit);
        break;
    }
  }
};

bool SameEdit(const Edit& a, const Edit& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case EditKind::Field:
      return a.letter == b.letter && a.hasWidth == b.hasWidth && a.width == b.width && a.decimals == b.decimals &&
             a.at == b.at;
    case EditKind::Controls:
      return a.move.absolute == b.move.absolute && a.move.column == b.move.column && a.move.floor == b.move.floor &&
             a.move.shift == b.move.shift && a.setsScale == b.setsScale && a.scale == b.scale && a.blank == b.blank &&
             a.colon == b.colon;
    case EditKind::Error: return a.at == b.at && std::strcmp(a.fault, b.fault) == 0;
    default: return true;
  }
}

// The parsed items nest properly and every number stays within its limits.
void CheckParse(const FormatWalk& walk, int64_t len) {
  const int count = static_cast<int>(walk.nodes.size());
  Require(count >= 1 && walk.nodes[0].end == count);
  Require(walk.revertAt >= 1 && walk.revertAt <= count);
  for (int j = 0; j < count; ++j) {
    const FormatNode& node = walk.nodes[static_cast<size_t>(j)];
    Require(node.end > j && node.end <= count);
    for (int k = j + 1; k < node.end; ++k) Require(walk.nodes[static_cast<size_t>(k)].end <= node.end);
    Require(node.repeat >= 1 && node.repeat <= FORMAT_MAX_NUMBER);
    if (node.type != FormatNode::Type::Group) Require(node.end == j + 1);
    if (node.type == FormatNode::Type::Error) Require(j == count - 1 && node.edit.fault != nullptr);
    if (node.type == FormatNode::Type::Field) {
      const Edit& e = node.edit;
      Require(std::strchr("IFEDGALZ", e.letter) != nullptr && e.letter != '\0');
      Require(e.hasWidth || e.letter == 'A' || e.letter == 'Z');
      Require(e.width >= 0 && e.width <= FORMAT_MAX_NUMBER && e.decimals >= 0 && e.decimals <= FORMAT_MAX_NUMBER);
      Require(e.at >= 1 && e.at <= len);
    }
  }
}

// The walk's own frames stay inside the items.
void CheckFrames(const FormatWalk& walk) {
  Require(walk.depth >= 1 && walk.depth <= FORMAT_MAX_NESTING + 1);
  for (int d = 0; d < walk.depth; ++d) {
    const FormatWalk::Frame& f = walk.stack[d];
    const FormatNode& group = walk.nodes[static_cast<size_t>(f.group)];
    Require(group.type == FormatNode::Type::Group);
    Require(f.cursor > f.group && f.cursor <= group.end);
    Require(f.left >= 1 && f.left <= group.repeat);
  }
  Require(walk.fieldLeft >= 0);
}

}  // namespace
}  // namespace lodscan

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lodscan;
  if (size > MAX_TEXT) return 0;
  const char* text = reinterpret_cast<const char*>(data);
  const int64_t len = static_cast<int64_t>(size);
  FormatWalk walk;
  FormatBegin(walk, text, len);
  CheckParse(walk, len);

  // The expected edits: the first pass, then passes from the reversion point.
  std::vector<Edit> expected;
  Reference ref{walk.nodes, expected};
  ref.Items(1, walk.nodes[0].end);
  while (!ref.stopped) {
    Edit end;
    end.kind = EditKind::End;
    ref.Emit(end);
    if (ref.stopped) break;
    const size_t before = expected.size();
    ref.Items(walk.revertAt, walk.nodes[0].end);
    bool field = false;
    for (size_t k = before; k < expected.size(); ++k) field = field || expected[k].kind == EditKind::Field;
    // A pass after the reversion point holds a field exactly when the walk says so (up to
    // a fault or the edit bound).
    if (!ref.stopped) Require(field == walk.revertHasField);
    if (!field && !ref.stopped) break;  // a read would stop here: no field is left to serve
  }

  // The walk gives the same edits; End and Error repeat until the walk reverts.
  for (size_t k = 0; k < expected.size(); ++k) {
    const Edit e = FormatNext(walk);
    Require(SameEdit(e, expected[k]));
    CheckFrames(walk);
    if (e.kind == EditKind::Error) {
      Require(SameEdit(FormatNext(walk), e));
      break;
    }
    if (e.kind == EditKind::End) {
      Require(FormatNext(walk).kind == EditKind::End);
      FormatRevert(walk);
    }
  }
  return 0;
}
