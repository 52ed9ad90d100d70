// Formatted lines: a small interpreter of output format texts over a list of items.
//
// Understood: "(" list ")" with comma-separated items, blanks ignored, letters in either
// case; literals in apostrophes or quotes (a doubled quote stands for itself) and nHtext;
// nX; rAw and rA; rIw (an ".m" is read and has no effect); rFw.d; rEw.d and rEw.dEe (e has
// no effect); r(list) groups nested up to 16 deep. Robustness rules, for formats and items that do not agree:
// - the record ends at the first field descriptor met when no item is left; the
//   literals and blanks before it are written;
// - items left over when the format ends are not written;
// - an item that does not suit its descriptor (a number under A, a text or real under I,
//   a text or integer under F or E) fills the field with asterisks (one for an A
//   without width);
// - anything the interpreter does not understand (including "/", an unterminated
//   literal or group) ends the record at that point; a missing final ")" is not missed;
// - the record also ends when it is full, or after 2^20 list items (huge repeat counts).
#include "report/formatted.h"

#include <cctype>

namespace lodscan {

namespace {

constexpr int MAX_DEPTH = 16;
constexpr int MAX_NUMBER = 99999;
constexpr long MAX_STEPS = 1L << 20;  // list items walked for one record

struct Walk {
  Record& r;
  const char* f;
  const Item* items;
  int n;
  int next;    // index of the next item
  bool done;   // the record has ended
  long steps;  // list items walked so far
};

void SkipBlanks(const Walk& w, int& pos) {
  while (w.f[pos] == ' ' || w.f[pos] == '\t') ++pos;
}

// An unsigned number at pos, or -1 when there is none.
int ReadNumber(const Walk& w, int& pos) {
  SkipBlanks(w, pos);
  if (!std::isdigit(static_cast<unsigned char>(w.f[pos]))) return -1;
  int v = 0;
  for (; std::isdigit(static_cast<unsigned char>(w.f[pos])); ++pos) {
    if (v < MAX_NUMBER) v = v * 10 + (w.f[pos] - '0');
  }
  return v;
}

// Position just after the ")" that closes the group whose list starts at pos; -1 if none.
int GroupEnd(const char* f, int pos) {
  int depth = 1;
  for (; f[pos] != '\0'; ++pos) {
    char c = f[pos];
    if (c == '\'' || c == '"') {
      for (++pos; f[pos] != '\0' && f[pos] != c; ++pos) {
      }
      if (f[pos] == '\0') return -1;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return pos + 1;
    }
  }
  return -1;
}

// The quoted literal at pos (pos at the opening quote); false, with nothing written, if
// it is not terminated.
bool Literal(Walk& w, int& pos) {
  const char q = w.f[pos];
  int end = pos + 1;
  for (; w.f[end] != '\0'; ++end) {
    if (w.f[end] == q && w.f[end + 1] == q)
      ++end;  // a doubled quote
    else if (w.f[end] == q)
      break;
  }
  if (w.f[end] == '\0') return false;
  for (int p = pos + 1; p < end; ++p) {
    Append(w.r, &w.f[p], 1);
    if (w.f[p] == q) ++p;
  }
  pos = end + 1;
  return true;
}

// nHtext: the next n characters.
bool Hollerith(Walk& w, int& pos, int count) {
  for (int k = 0; k < count; ++k) {
    if (w.f[pos] == '\0') return false;
    Append(w.r, &w.f[pos++], 1);
  }
  return true;
}

// The next item for a field descriptor, or nullptr (the record ends) when none is left.
const Item* NextItem(Walk& w) {
  if (w.next >= w.n) {
    w.done = true;
    return nullptr;
  }
  return &w.items[w.next++];
}

void FieldA(Walk& w, int width) {
  const Item* item = NextItem(w);
  if (item == nullptr) return;
  if (item->kind != Item::Kind::Text) return AppendRepeat(w.r, '*', width < 0 ? 1 : width);
  FormatA(w.r, width < 0 ? item->len : width, item->text, item->len);
}

void FieldI(Walk& w, int width) {
  const Item* item = NextItem(w);
  if (item == nullptr) return;
  if (item->kind != Item::Kind::Int4) return AppendRepeat(w.r, '*', width);
  FormatI(w.r, width, item->i);
}

void FieldReal(Walk& w, char letter, int width, int decimals) {
  const Item* item = NextItem(w);
  if (item == nullptr) return;
  if (letter == 'F')
    FormatF(w.r, width, decimals, *item);
  else
    FormatE(w.r, width, decimals, *item);
}

// ".d" after a width (also ".m" of Iw.m); 0 when absent.
int ReadDecimals(const Walk& w, int& pos) {
  SkipBlanks(w, pos);
  if (w.f[pos] != '.') return 0;
  ++pos;
  int d = ReadNumber(w, pos);
  return d < 0 ? 0 : d;
}

// The "Ee" of Ew.dEe (the exponent width has no effect here).
void SkipExponentDigits(const Walk& w, int& pos) {
  int p = pos;
  SkipBlanks(w, p);
  if (std::toupper(static_cast<unsigned char>(w.f[p])) != 'E') return;
  ++p;
  if (ReadNumber(w, p) >= 0) pos = p;
}

// One field descriptor (letter already taken), served `repeat` times.
void Descriptor(Walk& w, int& pos, char letter, int repeat) {
  int width = ReadNumber(w, pos);
  int decimals = ReadDecimals(w, pos);
  if (letter == 'E') SkipExponentDigits(w, pos);
  if (letter != 'A' && width < 0) {
    w.done = true;
    return;
  }
  for (int k = 0; k < repeat && !w.done; ++k) {
    if (letter == 'A')
      FieldA(w, width);
    else if (letter == 'I')
      FieldI(w, width);
    else
      FieldReal(w, letter, width, decimals);
  }
}

void List(Walk& w, int pos, int depth);

// A group whose list starts at pos, served `repeat` times; pos moves past its ")".
void Group(Walk& w, int& pos, int repeat, int depth) {
  int end = GroupEnd(w.f, pos);
  if (end < 0 || depth > MAX_DEPTH) {
    w.done = true;
    return;
  }
  for (int k = 0; k < repeat && !w.done; ++k) List(w, pos, depth + 1);
  pos = end;
}

// The item that begins with letter c (already taken), with its repeat count.
void Dispatch(Walk& w, int& pos, char c, int repeat, int depth) {
  if (c == '(')
    Group(w, pos, repeat, depth);
  else if (c == 'H')
    w.done = !Hollerith(w, pos, repeat);
  else if (c == 'X')
    AppendRepeat(w.r, ' ', repeat);
  else if (c == 'A' || c == 'I' || c == 'F' || c == 'E')
    Descriptor(w, pos, c, repeat);
  else
    w.done = true;
}

// One item of a list at pos; returns false when the list has ended (")" or a fault).
bool ListItem(Walk& w, int& pos, int depth) {
  if (++w.steps > MAX_STEPS || w.r.len >= RECORD_CAP) {
    w.done = true;
    return false;
  }
  SkipBlanks(w, pos);
  if (w.f[pos] == ',') {
    ++pos;
    return true;
  }
  if (w.f[pos] == ')') return false;
  int count = ReadNumber(w, pos);
  int repeat = count < 0 ? 1 : count;
  SkipBlanks(w, pos);
  char c = static_cast<char>(std::toupper(static_cast<unsigned char>(w.f[pos])));
  if (c == '\'' || c == '"') {
    w.done = !Literal(w, pos);
    return !w.done;
  }
  if (c != '\0') ++pos;
  Dispatch(w, pos, c, repeat, depth);
  return !w.done;
}

void List(Walk& w, int pos, int depth) {
  while (!w.done && ListItem(w, pos, depth)) {
  }
}

}  // namespace

void BuildFormatted(Record& r, const char* format, const Item* items, int n) {
  r.len = 0;
  Walk w{r, format, items, n, 0, false, 0};
  int pos = 0;
  SkipBlanks(w, pos);
  if (format[pos] != '(') return;
  List(w, pos + 1, 1);
}

void WriteFormatted(Output& out, Channel channel, const char* format, const Item* items, int n) {
  Record r;
  BuildFormatted(r, format, items, n);
  out.Write(channel, r);
}

void WriteFormatted(Output& out, Channel channel, const char* format, std::initializer_list<Item> items) {
  WriteFormatted(out, channel, format, items.begin(), static_cast<int>(items.size()));
}

}  // namespace lodscan
