// Parsing a format text into its items; faults become Error items where they are met.
//
// Blanks and tabs between symbols are ignored, also between the digits of a number
// ("1 2X" is 12X), and letters may be of either case. Commas between items may be left
// out where the items stay apart ("(I2/I3)", "(2PF8.3)"), and empty items (",,") are
// passed over. Numbers above FORMAT_MAX_NUMBER are a format error.
#include <cstdint>

#include "input/format_text.h"

namespace lodscan {

namespace {

// State shared by the functions below: i is the 0-based position in text, nodes receives items in
// text order, revertAt is the index of the last group opened directly inside the outer
// parentheses, and failed, once set, stops every list loop.
struct Parser {
  const char* text;
  int64_t len;
  int64_t i;
  std::vector<FormatNode>& nodes;
  int revertAt;
  bool failed;
};

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipBlanks(Parser& p) {
  while (p.i < p.len && (p.text[p.i] == ' ' || p.text[p.i] == '\t')) ++p.i;
}

// The next symbol in upper case, or NUL at the end of the text (after the blanks).
char Peek(Parser& p) {
  SkipBlanks(p);
  return p.i < p.len ? Upper(p.text[p.i]) : '\0';
}
bool AtEnd(Parser& p) {
  SkipBlanks(p);
  return p.i >= p.len;
}

// Gives the node an end just past itself, which is right for a leaf; ParseGroup widens a group's
// end once its items are pushed.
int Push(Parser& p, const FormatNode& node) {
  p.nodes.push_back(node);
  const int index = static_cast<int>(p.nodes.size()) - 1;
  p.nodes.back().end = index + 1;
  return index;
}

// Positions stay 0-based while parsing; the Error item stores them 1-based, so a fault at the
// first character reports 1.
void Fail(Parser& p, int64_t at, const char* fault) {
  FormatNode node;
  node.type = FormatNode::Type::Error;
  node.edit.kind = EditKind::Error;
  node.edit.at = at + 1;
  node.edit.fault = fault;
  Push(p, node);
  p.failed = true;
}

enum class Number { None, Ok, TooLarge };

// Blanks between digits are skipped by Peek, so "1 2" gives 12. Once the value passes
// FORMAT_MAX_NUMBER the remaining digits are still consumed but no longer added, so the int64_t
// never exceeds FORMAT_MAX_NUMBER * 10 + 9.
Number ParseNumber(Parser& p, int64_t& value) {
  if (!IsDigit(Peek(p))) return Number::None;
  value = 0;
  bool tooLarge = false;
  while (IsDigit(Peek(p))) {
    if (!tooLarge) {
      value = value * 10 + (p.text[p.i] - '0');
      tooLarge = value > FORMAT_MAX_NUMBER;
    }
    ++p.i;
  }
  return tooLarge ? Number::TooLarge : Number::Ok;
}

// A number that must follow: false (and the fault recorded) when it is missing or too large.
bool NeedNumber(Parser& p, int64_t& value, int64_t at, const char* missing) {
  const int64_t start = p.i;
  const Number n = ParseNumber(p, value);
  if (n == Number::Ok) return true;
  if (n == Number::TooLarge) {
    Fail(p, start, "number too large");
  } else {
    Fail(p, at, missing);
  }
  return false;
}

void PushControls(Parser& p, const Edit& edit) {
  FormatNode node;
  node.type = FormatNode::Type::Controls;
  node.edit = edit;
  node.edit.kind = EditKind::Controls;
  Push(p, node);
}

const char* WidthMissing(char letter) {
  switch (letter) {
    case 'I': return "width missing after I";
    case 'F': return "width missing after F";
    case 'E': return "width missing after E";
    case 'D': return "width missing after D";
    case 'G': return "width missing after G";
    default: return "width missing after L";
  }
}

// The parts after the width: ".m" of I, ".d" and "Ee" of the real descriptors.
bool ParseFieldTail(Parser& p, Edit& e, int64_t at) {
  // The m of Iw.m is checked against the width but not kept: "I3.5" is a fault, and "I5.3" gives
  // the same edit as I5.
  if (e.letter == 'I') {
    if (Peek(p) != '.') return true;
    ++p.i;
    int64_t m = 0;
    if (!NeedNumber(p, m, at, "digits missing after '.' in Iw.m")) return false;
    if (m > e.width) Fail(p, at, "m greater than w in Iw.m");
    return !p.failed;
  }
  // A, L and Z end at their width; F, E, D and G need ".d", and only E and G may go on with "Ee",
  // whose digits are checked but not stored.
  if (e.letter == 'A' || e.letter == 'L' || e.letter == 'Z') return true;
  if (Peek(p) != '.') {
    Fail(p, at, "'.d' missing in a real field descriptor");
    return false;
  }
  ++p.i;
  if (!NeedNumber(p, e.decimals, at, "'.d' missing in a real field descriptor")) return false;
  if ((e.letter == 'E' || e.letter == 'G') && Peek(p) == 'E') {
    ++p.i;
    int64_t digits = 0;
    return NeedNumber(p, digits, at, "exponent digits missing after E in Ew.dEe");
  }
  return true;
}

void ParseField(Parser& p, char letter, int64_t repeat, int64_t start) {
  // at is the letter's position, used for width and tail faults, while the edit's own at (start +
  // 1) points at the repeat count when there is one, as in "3I5".
  const int64_t at = p.i;
  ++p.i;
  FormatNode node;
  node.type = FormatNode::Type::Field;
  node.repeat = repeat;
  node.edit.kind = EditKind::Field;
  node.edit.letter = letter;
  node.edit.at = start + 1;
  const int64_t widthAt = p.i;
  const Number w = ParseNumber(p, node.edit.width);
  if (w == Number::TooLarge) return Fail(p, widthAt, "number too large");
  node.edit.hasWidth = w == Number::Ok;
  if (!node.edit.hasWidth && letter != 'A' && letter != 'Z') return Fail(p, at, WidthMissing(letter));
  if (node.edit.hasWidth && !ParseFieldTail(p, node.edit, at)) return;
  Push(p, node);
}

// A format for reading may hold no literal. The scan only tells a closed literal from one that
// runs past the end, taking a doubled quote as a quote inside it, so that the message fits.
void ParseQuoted(Parser& p, int64_t start) {
  for (int64_t j = p.i + 1; j < p.len; ++j) {
    if (p.text[j] != '\'') continue;
    if (j + 1 < p.len && p.text[j + 1] == '\'') {
      ++j;
      continue;
    }
    return Fail(p, start, "literal text in a format used for reading");
  }
  Fail(p, start, "literal runs past the end of the format");
}

// After T, an L or R (blanks allowed between) makes TLn or TRn, relative moves; otherwise the
// number is the column of Tn.
void ParseTab(Parser& p, int64_t at) {
  ++p.i;
  const char next = Peek(p);
  Edit e;
  int64_t n = 0;
  if (next == 'L' || next == 'R') {
    ++p.i;
    if (!NeedNumber(p, n, at, next == 'L' ? "number missing after TL" : "number missing after TR")) return;
    e.move = next == 'L' ? MoveLeft(n) : MoveRight(n);
  } else {
    if (!NeedNumber(p, n, at, "number missing after T")) return;
    e.move = MoveToColumn(n);
  }
  PushControls(p, e);
}

// Items that take no number in front: / : T TL TR BN BZ S SP SS $ backslash.
void ParseBareItem(Parser& p, char c, int64_t at) {
  // Every item here but "/" and T ends as one Controls edit built from e: BN and BZ set the blank
  // mode, ":" sets colon, and S, SP, SS, $ and backslash leave e empty.
  Edit e;
  if (c == 'T') return ParseTab(p, at);
  ++p.i;
  if (c == '/') {
    FormatNode node;
    node.type = FormatNode::Type::Slash;
    Push(p, node);
    return;
  }
  if (c == 'B') {
    const char next = Peek(p);
    if (next != 'N' && next != 'Z') return Fail(p, at, "B not followed by N or Z");
    ++p.i;
    e.blank = next == 'Z' ? BlankMode::Zero : BlankMode::Null;
  } else if (c == 'S') {
    const char next = Peek(p);
    if (next == 'P' || next == 'S') ++p.i;
  } else if (c == ':') {
    e.colon = true;
  }
  PushControls(p, e);
}

void ParseList(Parser& p, int level);

// The combined effect of a group without fields, "/" or faults, repeats included.
void FinishGroup(std::vector<FormatNode>& nodes, int index) {
  FormatNode& group = nodes[static_cast<size_t>(index)];
  Edit all;
  all.kind = EditKind::Controls;
  // Steps over the direct items only, jumping by end past nested ones; inner groups were finished
  // first by their own ParseGroup, so their pure flag is known. A field, "/" or impure group stops
  // the fold and leaves this group impure.
  for (int j = index + 1; j < group.end; j = nodes[static_cast<size_t>(j)].end) {
    const FormatNode& item = nodes[static_cast<size_t>(j)];
    const bool controls = item.type == FormatNode::Type::Controls ||
                          (item.type == FormatNode::Type::Group && item.pure);
    if (!controls) return;
    all.move = ThenMove(all.move, item.edit.move);
    if (item.edit.setsScale) {
      all.setsScale = true;
      all.scale = item.edit.scale;
    }
    if (item.edit.blank != BlankMode::Unchanged) all.blank = item.edit.blank;
    all.colon = all.colon || item.edit.colon;
  }
  // One pass's move is repeated by the group's count, so "2(3X)" becomes a single edit instead of
  // two passes.
  all.move = RepeatMove(all.move, group.repeat);
  group.pure = true;
  group.edit = all;
}

void ParseGroup(Parser& p, int64_t repeat, int level, int64_t at) {
  if (level >= FORMAT_MAX_NESTING) return Fail(p, at, "groups nested more than 16 deep");
  ++p.i;
  FormatNode node;
  node.type = FormatNode::Type::Group;
  node.repeat = repeat;
  const int index = Push(p, node);
  // A later top-level group overwrites this, so reversion goes to the last one in the text: in
  // "(I2,(F8.3),2(I3))" it is the 2(I3) group.
  if (level == 0) p.revertAt = index;
  ParseList(p, level + 1);
  // The end now covers every nested node, an Error node included; a faulty group is never made
  // pure, so the walk descends into it and reaches the fault.
  p.nodes[static_cast<size_t>(index)].end = static_cast<int>(p.nodes.size());
  if (!p.failed) FinishGroup(p.nodes, index);
}

bool IsFieldLetter(char c) {
  return c == 'I' || c == 'F' || c == 'E' || c == 'D' || c == 'G' || c == 'A' || c == 'L' || c == 'Z';
}

// The item after a number: a field or group with its repeat count, or nX, nH, kP.
void ParseCountedItem(Parser& p, char c, int64_t n, int sign, int64_t start) {
  // A sign is allowed only before a scale factor: "-2P" sets scale -2, while "+2X" is a fault.
  if (sign != 0 && c != 'P') return Fail(p, start, "sign not followed by a number and P");
  if (c == 'P') {
    ++p.i;
    Edit e;
    e.setsScale = true;
    e.scale = sign < 0 ? -n : n;
    return PushControls(p, e);
  }
  if (c == 'X') {
    ++p.i;
    Edit e;
    e.move = MoveRight(n);
    return PushControls(p, e);
  }
  if (c == 'H') {
    // nH would be literal text; whether enough characters follow the H only changes which fault is
    // reported.
    if (p.len - (p.i + 1) < n) return Fail(p, start, "literal runs past the end of the format");
    return Fail(p, start, "literal text in a format used for reading");
  }
  if (IsFieldLetter(c)) {
    if (n == 0) return Fail(p, start, "repeat count 0");
    return ParseField(p, c, n, start);
  }
  if (c == '\'') return ParseQuoted(p, start);
  // A count with nothing after it, as in "(3,I2)", is its own fault.
  if (c == ',' || c == ')' || c == '\0') return Fail(p, start, "number without an item after it");
  Fail(p, start, "repeat count before an item that takes none");
}

bool IsBareItem(char c) {
  return c == '/' || c == ':' || c == 'T' || c == 'B' || c == 'S' || c == '$' || c == '\\';
}

void ParseItem(Parser& p, int level) {
  const int64_t start = p.i;
  int sign = 0;
  char c = Peek(p);
  if (c == '+' || c == '-') {
    sign = c == '-' ? -1 : 1;
    ++p.i;
  }
  int64_t n = 0;
  const Number number = ParseNumber(p, n);
  if (number == Number::TooLarge) return Fail(p, start, "number too large");
  if (AtEnd(p)) return Fail(p, p.i, "final ')' missing");
  c = Peek(p);
  if (number == Number::Ok) {
    // A counted group such as "2(I3)"; a sign before "(" goes to ParseCountedItem instead and
    // fails there.
    if (sign == 0 && c == '(') {
      if (n == 0) return Fail(p, start, "repeat count 0");
      return ParseGroup(p, n, level, p.i);
    }
    return ParseCountedItem(p, c, n, sign, start);
  }
  if (sign != 0) return Fail(p, start, "sign not followed by a number and P");
  if (c == '(') return ParseGroup(p, 1, level, p.i);
  if (IsFieldLetter(c)) return ParseField(p, c, 1, start);
  if (IsBareItem(c)) return ParseBareItem(p, c, p.i);
  if (c == '\'') return ParseQuoted(p, start);
  if (c == 'X' || c == 'H' || c == 'P') {
    return Fail(p, start, c == 'X' ? "number missing before X" : c == 'H' ? "number missing before H"
                                                                          : "number missing before P");
  }
  Fail(p, start, "a character that fits no item");
}

// Items up to and including the ")" that closes the list.
void ParseList(Parser& p, int level) {
  while (!p.failed) {
    if (AtEnd(p)) return Fail(p, p.i, "final ')' missing");
    // AtEnd has passed the blanks, so the raw character is a symbol; commas and ")" need no case
    // folding, and consecutive commas each just advance.
    const char c = p.text[p.i];
    if (c == ',') {
      ++p.i;
    } else if (c == ')') {
      ++p.i;
      return;
    } else {
      ParseItem(p, level);
    }
  }
}

// Scans the flat range, nested items included, so a field anywhere in the reverted part counts.
bool HoldsField(const std::vector<FormatNode>& nodes, int from, int to) {
  for (int j = from; j < to; ++j) {
    if (nodes[static_cast<size_t>(j)].type == FormatNode::Type::Field) return true;
  }
  return false;
}

}  // namespace

void FormatBegin(FormatWalk& walk, const char* text, int64_t len) {
  walk.nodes.clear();
  // A null text or negative length parses as empty and ends in the "does not begin with '('"
  // fault; revertAt starts at 1, the first item after the root.
  Parser p{text, text == nullptr || len < 0 ? 0 : len, 0, walk.nodes, 1, false};
  FormatNode root;
  root.type = FormatNode::Type::Group;
  // Node 0 stands for the outer parentheses; as a group with repeat 1 that is never made pure, the
  // walk always goes through its items.
  Push(p, root);
  if (Peek(p) != '(') {
    Fail(p, p.i, "the format does not begin with '('");
  } else {
    ++p.i;
    ParseList(p, 0);
  }
  const int end = static_cast<int>(walk.nodes.size());
  walk.nodes[0].end = end;
  walk.revertAt = p.revertAt;
  walk.revertHasField = HoldsField(walk.nodes, p.revertAt, end);
  walk.depth = 1;
  walk.stack[0] = FormatWalk::Frame{0, 1, 1};
  walk.fieldNode = 0;
  walk.fieldLeft = 0;
}

}  // namespace lodscan
