// The console lines and result-file lines of a run, each in its fixed layout.
#include "report/report_lines.h"

#include "report/console.h"
#include "report/formatted.h"
#include "report/free_form.h"

namespace lodscan {

namespace {

// X(1) .. X(16) close every null-fit and position line, whatever NPAR is.
constexpr int X_COLUMNS = 16;

int AppendParameterValues(Item* items, int n, const double* x) {
  for (int h = 1; h <= X_COLUMNS; ++h) items[n++] = Real(x[h]);
  return n;
}

}  // namespace

void WriteStepPrompt() { WriteFreeForm(Channel::Console, {Text("INPUT STEP FOR LINEAR SCAN:")}); }

void WritePermutationPrompt() { WriteFreeForm(Channel::Console, {Text(" permute? (0/number)")}); }

void WriteNullFitConsoleLine(double LH0) { WriteFreeForm(Channel::Console, {Text(" LH NOT LINKED="), Real(LH0)}); }

void WriteNullFitResultLine(double LH0, const double* x) {
  Item items[2 + X_COLUMNS];
  items[0] = Real4(NOQTL_POS);
  items[1] = Real(LH0);
  const int n = AppendParameterValues(items, 2, x);
  WriteFormatted(Channel::Result, "(F5.2,E16.8,16F8.4)", items, n);
}

void WriteScanHeader(int32_t g, double start, double finish) {
  const Item items[] = {Text("scan: group "), Int(g),  Text("; start at "),
                        Real(start),          Text("; finish at "), Real(finish)};
  Record record;
  BuildFormatted(record, "(A15,I3,A14,F5.2,A14,F5.2)", items, 6);
  WriteRecord(Channel::Console, record);
  WriteRecord(Channel::Result, record);
}

void WritePositionLines(const PositionLine& line) {
  const double lod = line.LH - line.LH0;
  Item items[7 + X_COLUMNS];
  items[0] = Real(line.SCANPOS);
  items[1] = Int(line.marker);
  items[2] = Real(line.DIST);
  items[3] = Text(" -2LN(LIK)=");
  items[4] = Real(line.LH * (-2.0));
  items[5] = Text(" LOD=");
  items[6] = Real(lod);
  const int n = AppendParameterValues(items, 7, line.X);
  WriteFormatted(Channel::Result, "(F6.2,I3,F5.1,A11,F10.5,A5,F10.5,16F8.4)", items, n);
  WriteFreeForm(Channel::Console, {Text("POS,LOD"), Real(line.SCANPOS), Real(lod)});
}

void WriteMaximumLine(double LHMAX, double LH0) {
  WriteFormatted(Channel::Result, "(A10,F10.5)", {Text("MAX.LOD="), Real(LHMAX - LH0)});
}

void WritePermutationLine(int32_t IPERM, double LHMAX, double LH0) {
  const Item items[] = {Int(IPERM), Text(" MAX.LOD="), Real(LHMAX - LH0)};
  Record record;
  BuildFormatted(record, "(I6,A10,F10.5)", items, 3);
  WriteRecord(Channel::Result, record);
  WriteRecord(Channel::Console, record);
}

}  // namespace lodscan
