// Free-form layout: items in fields of fixed width, 80 columns, wrapped into records.
#include "report/free_form.h"

namespace lodscan {

namespace {

constexpr int FREE_COLUMNS = 79;  // columns after the carriage-control blank
constexpr int INT_WIDTH = 11;
constexpr int REAL_WIDTH = 24;

using RecordSink = void (*)(const Record& record, void* context);

struct Layout {
  Record rec;
  int freeCols;
  bool numberWritten;
  RecordSink sink;
  void* context;
};

void StartRecord(Layout& l, bool controlBlank) {
  l.rec.len = 0;
  if (controlBlank) AppendRepeat(l.rec, ' ', 1);
  l.freeCols = FREE_COLUMNS;
}

void EndRecord(Layout& l) { l.sink(l.rec, l.context); }

// A text fills the line piece by piece; a piece that reaches the last column ends it.
void PutText(Layout& l, const char* s, int n) {
  while (n >= l.freeCols) {
    int piece = l.freeCols;
    Append(l.rec, s, piece);
    EndRecord(l);
    StartRecord(l, true);
    s += piece;
    n -= piece;
  }
  Append(l.rec, s, n);
  l.freeCols -= n > 0 ? n : 0;
}

// A number right-justified in its field; a field that does not fit starts a new record,
// whose carriage-control column is the field's first column.
void PutNumber(Layout& l, const char* text, int len, int width) {
  if (l.numberWritten) ++width;
  l.numberWritten = true;
  if (width >= l.freeCols) {
    EndRecord(l);
    StartRecord(l, false);
  }
  AppendRepeat(l.rec, ' ', width - len);
  Append(l.rec, text, len);
  l.freeCols -= width;
}

void PutItem(Layout& l, const Item& item) {
  char buf[32];
  switch (item.kind) {
    case Item::Kind::Text:
      PutText(l, item.text, item.len);
      break;
    case Item::Kind::Int4:
      PutNumber(l, buf, FreeFormIntText(item.i, buf), INT_WIDTH);
      break;
    case Item::Kind::Real8:
      PutNumber(l, buf, FreeFormRealText(item.r8, buf), REAL_WIDTH);
      break;
    case Item::Kind::Real4:
      PutNumber(l, buf, FreeFormReal4Text(item.r4, buf), REAL_WIDTH);
      break;
  }
}

void LayOut(const Item* items, int n, RecordSink sink, void* context) {
  Layout l{};
  l.sink = sink;
  l.context = context;
  StartRecord(l, true);
  for (int k = 0; k < n; ++k) PutItem(l, items[k]);
  EndRecord(l);
}

struct Store {
  Record* out;
  int max;
  int count;
};

void StoreRecord(const Record& record, void* context) {
  Store& s = *static_cast<Store*>(context);
  if (s.count < s.max) s.out[s.count] = record;
  ++s.count;
}

struct ChannelOf {
  Output& out;
  Channel channel;
};

void WriteToChannel(const Record& record, void* context) {
  const ChannelOf& to = *static_cast<ChannelOf*>(context);
  to.out.Write(to.channel, record);
}

}  // namespace

int BuildFreeForm(const Item* items, int n, Record* out, int maxRecords) {
  Store store{out, maxRecords, 0};
  LayOut(items, n, StoreRecord, &store);
  return store.count;
}

void WriteFreeForm(Output& out, Channel channel, const Item* items, int n) {
  ChannelOf to{out, channel};
  LayOut(items, n, WriteToChannel, &to);
}

void WriteFreeForm(Output& out, Channel channel, std::initializer_list<Item> items) {
  WriteFreeForm(out, channel, items.begin(), static_cast<int>(items.size()));
}

}  // namespace lodscan
