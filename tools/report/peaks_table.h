// The peaks of a run of many traits (NAME.peaks.tsv): each trait's peak on each group at or above the run's least LOD.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lodscan::report_tool {

struct StudyPeak {
  std::string trait;       // the trait's name
  int64_t traitIndex = 0;  // its column in the data file
  int group = 0;           // the data file's group number
  std::string label;       // the chromosome's name from the folder manifest, else the data file's label
  double position = 0;     // cM, two decimals as written
  std::string marker;      // the marker at or before the peak: its name, else its number
  double lod = 0;          // five decimals as written
  double from = 0, to = 0; // the 1.5-LOD interval, cM
  long line = 0;
};

struct PeaksTable {
  std::string file;
  std::vector<StudyPeak> rows;  // by trait column, then group
};

// NAME.peaks.tsv beside the result file's name ("out/x.res" gives "out/x.peaks.tsv").
std::string PeaksTableBeside(const std::string& resultFile);

// Reads the table: its columns by the names of its header line (trait, trait_index, group,
// label, pos_cM, marker, lod, lo_cM, hi_cM; others are passed over). A column missing, a row
// of another number of cells, an empty name, a number that is not one, an interval that
// does not hold its peak, or rows out of the order of trait column and group (a trait and
// group twice, a column under two names) are a ToolError naming the file and the line.
PeaksTable ReadPeaksTable(const std::string& file);

}  // namespace lodscan::report_tool
