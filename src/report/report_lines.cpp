// The console lines and result-file lines of a run, each in its fixed layout.
#include "report/report_lines.h"

#include "report/console.h"
#include "report/formatted.h"
#include "report/free_form.h"
#include "report/result_layout.h"

namespace lodscan {

namespace {

// X(1) .. X(16) close every null-fit and position line, whatever NPAR is.
constexpr int X_COLUMNS = 16;

// Copies x[1] through x[16], so x needs at least 17 elements (x[0] is not read) and items needs
// room for 16 more; returns the new item count.
int AppendParameterValues(Item* items, int n, const double* x) {
  for (int h = 1; h <= X_COLUMNS; ++h) items[n++] = Real(x[h]);
  return n;
}

}  // namespace

void WriteStepPrompt(Output& out) { WriteFreeForm(out, Channel::Console, {Text("INPUT STEP FOR LINEAR SCAN:")}); }

// The leading blank in the text is shown, since the free-form layout adds its own carriage-control
// blank before it.
void WritePermutationPrompt(Output& out) { WriteFreeForm(out, Channel::Console, {Text(" permute? (0/number)")}); }

void WriteNullFitConsoleLine(Output& out, double LH0) {
  WriteFreeForm(out, Channel::Console, {Text(" LH NOT LINKED="), Real(LH0)});
}

void WriteNullFitResultLine(Output& out, double LH0, const double* x) {
  Item items[2 + X_COLUMNS];
  // The position column is a 4-byte real, so it is written with 7 significant digits.
  items[0] = Real4(NOQTL_POS);
  items[1] = Real(LH0);
  const int n = AppendParameterValues(items, 2, x);
  WriteFormatted(out, Channel::Result, NULL_FIT_FORMAT, items, n);
}

void WriteScanHeader(Output& out, int32_t g, double start, double finish) {
  const Item items[] = {Text(SCAN_HEADER_GROUP),  Int(g),      Text(SCAN_HEADER_START), Real(start),
                        Text(SCAN_HEADER_FINISH), Real(finish)};
  Record record;
  // One record goes to both channels: the console treats its first character as carriage control
  // and hides it, while the result file writes it as it stands.
  BuildFormatted(record, SCAN_HEADER_FORMAT, items, 6);
  out.Write(Channel::Console, record);
  out.Write(Channel::Result, record);
}

void WritePositionLines(Output& out, const PositionLine& line) {
  // The LOD column is the difference LH - LH0, while the likelihood column shows -2 times LH.
  const double lod = line.LH - line.LH0;
  Item items[7 + X_COLUMNS];
  items[0] = Real(line.SCANPOS);
  items[1] = Int(line.marker);
  items[2] = Real(line.DIST);
  items[3] = Text(POSITION_LIKELIHOOD);
  items[4] = Real(line.LH * (-2.0));
  items[5] = Text(POSITION_LOD);
  items[6] = Real(lod);
  const int n = AppendParameterValues(items, 7, line.X);
  WriteFormatted(out, Channel::Result, POSITION_FORMAT, items, n);
  // The result line is always written; the console line only when quiet is off.
  if (!out.quiet) WriteFreeForm(out, Channel::Console, {Text("POS,LOD"), Real(line.SCANPOS), Real(lod)});
}

void WriteMaximumLine(Output& out, double LHMAX, double LH0) {
  WriteFormatted(out, Channel::Result, MAXIMUM_FORMAT, {Text(MAXIMUM_TEXT), Real(LHMAX - LH0)});
}

// Builds the same record as WritePermutationLine but returns its text instead of writing it;
// WritePermutationLineText writes such a text to the channels.
std::string PermutationLineText(int32_t IPERM, double LHMAX, double LH0) {
  const Item items[] = {Int(IPERM), Text(PERMUTATION_TEXT), Real(LHMAX - LH0)};
  Record record;
  BuildFormatted(record, PERMUTATION_FORMAT, items, 3);
  return std::string(record.text, static_cast<std::size_t>(record.len));
}

void WritePermutationLineText(Output& out, const std::string& text) {
  Record record{};
  // A text longer than RECORD_CAP is clipped by Append.
  Append(record, text.data(), static_cast<int>(text.size()));
  out.Write(Channel::Result, record);
  if (!out.quiet) out.Write(Channel::Console, record);
}

void WritePermutationLine(Output& out, int32_t IPERM, double LHMAX, double LH0) {
  const Item items[] = {Int(IPERM), Text(PERMUTATION_TEXT), Real(LHMAX - LH0)};
  Record record;
  BuildFormatted(record, PERMUTATION_FORMAT, items, 3);
  out.Write(Channel::Result, record);
  if (!out.quiet) out.Write(Channel::Console, record);
}

}  // namespace lodscan
