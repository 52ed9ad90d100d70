// Walking a parsed format text: repeat counts, groups and reversion, edit by edit.
#include "input/format_text.h"

namespace lodscan {

namespace {

const FormatNode& NodeAt(const FormatWalk& walk, int index) {
  return walk.nodes[static_cast<size_t>(index)];
}

Edit EditOfKind(EditKind kind) {
  Edit e;
  e.kind = kind;
  return e;
}

// At the end of the items of the innermost open group: its next pass, or back to the
// group around it. False at the final ")" of the text.
bool PassGroupEnd(FormatWalk& walk) {
  if (walk.depth == 1) return false;
  FormatWalk::Frame& frame = walk.stack[walk.depth - 1];
  if (--frame.left > 0) {
    frame.cursor = frame.group + 1;
  } else {
    --walk.depth;
  }
  return true;
}

// Takes the item at the cursor; true with `out` set when it gives an edit, false when
// it opened a group.
bool TakeItem(FormatWalk& walk, Edit& out) {
  FormatWalk::Frame& frame = walk.stack[walk.depth - 1];
  const int index = frame.cursor;
  const FormatNode& node = NodeAt(walk, index);
  if (node.type == FormatNode::Type::Error) {
    out = node.edit;  // the walk stays at the fault
    return true;
  }
  frame.cursor = node.end;
  switch (node.type) {
    case FormatNode::Type::Field:
      walk.fieldNode = index;
      walk.fieldLeft = node.repeat - 1;
      out = node.edit;
      return true;
    case FormatNode::Type::Slash:
      out = EditOfKind(EditKind::NextLine);
      return true;
    case FormatNode::Type::Group:
      if (!node.pure) {
        walk.stack[walk.depth++] = FormatWalk::Frame{index, index + 1, node.repeat};
        return false;
      }
      out = node.edit;
      return true;
    default:
      out = node.edit;
      return true;
  }
}

}  // namespace

// Every pass through a group that is not taken whole (it holds a field, "/" or a fault)
// gives at least one edit, so a large repeat count costs work only as its edits are used.
Edit FormatNext(FormatWalk& walk) {
  if (walk.fieldLeft > 0) {
    --walk.fieldLeft;
    return NodeAt(walk, walk.fieldNode).edit;
  }
  Edit out;
  for (;;) {
    const FormatWalk::Frame& frame = walk.stack[walk.depth - 1];
    if (frame.cursor >= NodeAt(walk, frame.group).end) {
      if (!PassGroupEnd(walk)) return EditOfKind(EditKind::End);
    } else if (TakeItem(walk, out)) {
      return out;
    }
  }
}

void FormatRevert(FormatWalk& walk) {
  walk.depth = 1;
  walk.stack[0] = FormatWalk::Frame{0, walk.revertAt, 1};
  walk.fieldLeft = 0;
}

}  // namespace lodscan
