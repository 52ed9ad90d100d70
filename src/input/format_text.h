// Format texts: parsed at run time into items, then walked edit by edit by a read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "input/column_move.h"

namespace lodscan {

// Groups may nest this deep inside the outer parentheses of a format text.
inline constexpr int FORMAT_MAX_NESTING = 16;
// Numbers in a format text (repeat counts, widths, columns, scale factors) above this
// are a format error ("number too large"); everything up to it is served without
// allocation or work in proportion to it.
inline constexpr int64_t FORMAT_MAX_NUMBER = 2147483647;

enum class EditKind {
  Field,     // a field descriptor: I, F, E, D, G, A, L or Z
  Controls,  // position and mode items (X, T, TL, TR, P, BN, BZ, S, SP, SS, $, \, :)
  NextLine,  // "/"
  End,       // the final ")"
  Error,     // a fault of the format text, met by the walk
};

enum class BlankMode : int8_t { Unchanged, Null, Zero };  // BN, BZ

struct Edit {
  EditKind kind = EditKind::Controls;
  // Field.
  char letter = 0;         // upper case
  bool hasWidth = false;   // A and Z may go without
  int64_t width = 0;
  int64_t decimals = 0;    // F, E, D, G
  // Controls: one item, or a whole group without fields and "/" taken at once.
  ColumnMove move;         // starts as no move
  bool setsScale = false;
  int64_t scale = 0;
  BlankMode blank = BlankMode::Unchanged;
  bool colon = false;      // ":" is among the items
  // Field and Error: 1-based character of the format text where the item begins.
  int64_t at = 0;
  const char* fault = nullptr;  // Error: what is wrong
};

// One item of a parsed format text, in text order; a group's items follow it.
struct FormatNode {
  enum class Type { Field, Controls, Slash, Group, Error } type = Type::Controls;
  int64_t repeat = 1;  // Field, Group
  int end = 0;         // index after this node and all its items
  bool pure = false;   // Group: no field, "/" or error inside; walked as one Controls
  Edit edit;           // Field, Controls, Error, and a pure Group (its combined effect)
};

struct FormatWalk {
  std::vector<FormatNode> nodes;  // nodes[0] is the outer parentheses
  int revertAt = 1;               // where the text starts again after the final ")"
  bool revertHasField = false;    // whether the items from revertAt on hold a field
  struct Frame {
    int group;
    int cursor;
    int64_t left;
  };
  Frame stack[FORMAT_MAX_NESTING + 1];
  int depth = 0;
  int fieldNode = 0;
  int64_t fieldLeft = 0;  // further destinations the current field descriptor serves
};

// Parses `text` (len characters) and stands at its start. Faults of the text become
// Error items at the point where they are met; nothing after the first one is parsed.
void FormatBegin(FormatWalk& walk, const char* text, int64_t len);

// The next edit of the walk. End stays End until FormatRevert; Error stays Error.
Edit FormatNext(FormatWalk& walk);

// Goes on after the final ")": at the last top-level group of the text with its repeat
// count, or at the start of the text when it has no group.
void FormatRevert(FormatWalk& walk);

}  // namespace lodscan
