// Formatted lines: items laid out by a format text with the Aw, Iw, Fw.d and Ew.d fields.
#pragma once

#include <initializer_list>

#include "report/console.h"
#include "report/items.h"
#include "report/record.h"

namespace lodscan {

// One output field appended to a record. A real item may be 8-byte or 4-byte (Real4
// keeps 7 significant digits); a value too wide for its field fills it with asterisks.
void FormatA(Record& r, int w, const char* text, int len);
void FormatI(Record& r, int w, int32_t v);
void FormatF(Record& r, int w, int d, const Item& real);
void FormatE(Record& r, int w, int d, const Item& real);

// Builds one record from a format text and items in order.
void BuildFormatted(Record& r, const char* format, const Item* items, int n);

// Builds the record and writes it to the channel.
void WriteFormatted(Output& out, Channel channel, const char* format, const Item* items, int n);
void WriteFormatted(Output& out, Channel channel, const char* format, std::initializer_list<Item> items);

}  // namespace lodscan
