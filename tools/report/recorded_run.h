// The run record lodscan writes beside its result file: permutations asked, fixed genes, completion.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/marker_map.h"
#include "report/result_file.h"

namespace lodscan::report_tool {

struct FixedGene {
  int group = 0;           // the data file's group number
  double position = 0.0;   // cM
  std::string chromosome;  // as the run record names it; empty when it does not
};

// A trait of a run of many traits: its `trait` row (index: the data file's trait column).
struct RecordTrait {
  int64_t column = 0;
  std::string name;
  std::optional<int64_t> individuals;  // analysed, when the record gives them (some were dropped)
  long line = 0;
};

struct RunRecord {
  std::string file;                            // empty: no run record (a run of an older lodscan)
  std::optional<int64_t> permutationsAsked;    // none until the run has its answer
  bool complete = false;                       // the run ended normally
  std::vector<FixedGene> fixedGenes;           // in the record's order
  std::optional<double> fixedGenesLikelihood;  // log10 likelihood with the fixed genes alone
  std::string cross;                           // the population the folder manifest named; empty: none (a backcross)
  std::optional<std::string> traitList;        // `traits`: the --traits list of a run of many traits
  std::vector<RecordTrait> traits;             // its traits, in column order
  std::optional<double> minLod;                // `min_lod`: the least LOD of a row of NAME.peaks.tsv
  std::optional<bool> profiles;                // `profiles`: each trait's result file was written

  bool Present() const { return !file.empty(); }
  // A record without its 'complete' row: the run stopped early (a message, an error, a kill).
  bool Stopped() const { return Present() && !complete; }
  // A run of many traits (lodscan --traits): its record has a `traits` row.
  bool ManyTraits() const { return traitList.has_value(); }
};

inline constexpr char RUN_RECORD_FORMAT[] = "lodscan run record ";

// NAME.run.tsv beside the result file, NAME its name without extension ("out/x.res" gives
// "out/x.run.tsv"; "x" gives "x.run.tsv").
std::string RunRecordBeside(const std::string& resultFile);

// Reads the run record of a result file when there is one (else a record that is not
// Present). A record that is there but broken is a ToolError naming the file and the line:
// no format row of a run record; a permutation count, group, position or likelihood that is
// not a number; 'complete' other than TRUE; fixed genes numbered other than 1, 2, ..., or
// one without its group or position; in a run of many traits a trait column twice, an empty
// trait name, or individuals of a trait the record does not name.
RunRecord ReadRunRecord(const std::string& resultFile);
RunRecord ReadRunRecordFile(const std::string& file);

// A record of another run than the result file's is a ToolError naming the record: more
// permutation lines than asked, or a complete run with fewer; a fixed gene in a group the
// result file scans, or (with a map) beyond the map's groups.
void CheckRecordAgainstResult(const RunRecord& record, const ResultFile& result, const MarkerMap* map);

}  // namespace lodscan::report_tool
