// The console lines and result-file lines of a run, each in its fixed layout.
#include "report/report_lines.h"

#include "report/console.h"
#include "report/formatted.h"
#include "report/free_form.h"
#include "report/result_layout.h"
#include "run/run_state.h"

namespace lodscan {

namespace {

// X(1) .. X(16) close every null-fit and position line, whatever NPAR is.
constexpr int X_COLUMNS = 16;

int AppendParameterValues(Item* items, int n) {
  for (int h = 1; h <= X_COLUMNS; ++h) items[n++] = Real(RS.X[h]);
  return n;
}

}  // namespace

void WriteStepPrompt() { WriteFreeForm(Channel::Console, {Text("INPUT STEP FOR LINEAR SCAN:")}); }

void WritePermutationPrompt() { WriteFreeForm(Channel::Console, {Text(" permute? (0/number)")}); }

void WriteNullFitConsoleLine() { WriteFreeForm(Channel::Console, {Text(" LH NOT LINKED="), Real(RS.LH0)}); }

void WriteNullFitResultLine() {
  Item items[2 + X_COLUMNS];
  items[0] = Real4(NOQTL_POS);
  items[1] = Real(RS.LH0);
  const int n = AppendParameterValues(items, 2);
  WriteFormatted(Channel::Result, NULL_FIT_FORMAT, items, n);
}

void WriteScanHeader(int32_t g, double start, double finish) {
  const Item items[] = {Text(SCAN_HEADER_GROUP),  Int(g),      Text(SCAN_HEADER_START), Real(start),
                        Text(SCAN_HEADER_FINISH), Real(finish)};
  Record record;
  BuildFormatted(record, SCAN_HEADER_FORMAT, items, 6);
  WriteRecord(Channel::Console, record);
  WriteRecord(Channel::Result, record);
}

void WritePositionLines(int32_t marker, double dist) {
  const double lod = RS.LH - RS.LH0;
  Item items[7 + X_COLUMNS];
  items[0] = Real(RS.SCANPOS);
  items[1] = Int(marker);
  items[2] = Real(dist);
  items[3] = Text(POSITION_LIKELIHOOD);
  items[4] = Real(RS.LH * (-2.0));
  items[5] = Text(POSITION_LOD);
  items[6] = Real(lod);
  const int n = AppendParameterValues(items, 7);
  WriteFormatted(Channel::Result, POSITION_FORMAT, items, n);
  WriteFreeForm(Channel::Console, {Text("POS,LOD"), Real(RS.SCANPOS), Real(lod)});
}

void WriteMaximumLine() {
  WriteFormatted(Channel::Result, MAXIMUM_FORMAT, {Text(MAXIMUM_TEXT), Real(RS.LHMAX - RS.LH0)});
}

void WritePermutationLine() {
  const Item items[] = {Int(RS.IPERM), Text(PERMUTATION_TEXT), Real(RS.LHMAX - RS.LH0)};
  Record record;
  BuildFormatted(record, PERMUTATION_FORMAT, items, 3);
  WriteRecord(Channel::Result, record);
  WriteRecord(Channel::Console, record);
}

}  // namespace lodscan
