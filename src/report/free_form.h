// Free-form lines: items laid out by fixed widths in 80 columns, wrapped into records.
#pragma once

#include <initializer_list>

#include "report/console.h"
#include "report/items.h"
#include "report/record.h"

namespace lodscan {

// Lays out the items as free-form records; returns how many records were built
// (at most maxRecords are stored in out).
int BuildFreeForm(const Item* items, int n, Record* out, int maxRecords);

// Builds the free-form records of the items and writes them to the channel.
void WriteFreeForm(Output& out, Channel channel, const Item* items, int n);
void WriteFreeForm(Output& out, Channel channel, std::initializer_list<Item> items);

// Free-form number texts: 4-byte integer and 8-byte real (written without padding).
// Return the number of characters written into buf (buf holds at least 32).
// A 4-byte real takes the 8-byte real's layout and field with 7 significant digits,
// the places beyond them written as 0. Infinities and NaN are written as
// "Infinity", "-Infinity" and "NaN".
int FreeFormIntText(int32_t v, char* buf);
int FreeFormRealText(double v, char* buf);
int FreeFormReal4Text(float v, char* buf);

}  // namespace lodscan
