// The run record beside the result file: its name, its first rows, and its opening with the result file.
#include "run/run_record_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "core/field_table.h"
#include "input/open_named_file.h"
#include "input/same_file.h"
#include "report/run_end.h"
#include "run/command_line.h"
#include "run/effects_table.h"
#include "run/scan_position_count.h"

namespace lodscan {

namespace {

constexpr char RECORD_FORMAT[] = "lodscan run record 1";
constexpr char CONTROL_NAME[] = "lodscan.par";

// Trailing line breaks of the version text are removed, so the row's value is a single line.
std::string Program() {
  std::string version = VersionText();
  while (!version.empty() && version.back() == '\n') version.pop_back();
  return version;
}

// An input's name as opened and its checksum ("NA" for one it has none of).
void AddInput(FieldTable& rows, const InputFileList& inputs, const char* role, const char* field,
              const char* digestField) {
  const InputFileList::Entry* input = InputOfRole(inputs, role);
  // The checksum is "NA" both when no input has this role and when its checksum is empty. The name
  // row is written only when a field is given, and it holds an empty name when there is no such
  // input.
  const std::string digest = input != nullptr && !input->sha256.empty() ? input->sha256 : "NA";
  if (field != nullptr) rows.Add(field, input != nullptr ? input->name : "");
  rows.Add(digestField, digest);
}

}  // namespace

// A single-trait run gets one `trait` row. A run of listed traits gets the list as given, then one
// indexed `trait` row per column with its name, then min_lod and profiles.
FieldTable RunRecordRows(const InputSession& session, const RunOptions& options, const RunInputs& in,
                         const char* result, const ListedTraits* listed) {
  FieldTable rows;
  rows.Add("format", RECORD_FORMAT);
  rows.Add("program", Program());
  rows.Add("control_file", CONTROL_NAME);
  AddInput(rows, session.inputs, "CONTROL FILE", nullptr, "control_sha256");
  AddInput(rows, session.inputs, "DATA FILE", "data_file", "data_sha256");
  AddInput(rows, session.inputs, "PARAMETER FILE", "parameter_file", "parameter_sha256");
  rows.Add("result_file", result);
  if (listed == nullptr) {
    rows.Add("trait", std::to_string(in.ITRAIT));
  } else {
    rows.Add("traits", options.traits.value_or(""));
    for (std::size_t k = 0; k < listed->columns.size(); ++k) rows.Add("trait", listed->columns[k], listed->names[k]);
    rows.Add("min_lod", RoundTripText(options.minLod));
    rows.Add("profiles", options.profiles ? "TRUE" : "FALSE");
  }
  // A folder whose manifest names its population; without one the cross is a backcross.
  if (in.crossNamed) rows.Add("cross", CrossCode(in.cross));
  for (int32_t k = 1; k <= in.NCOVAR; ++k) rows.Add("covariate", in.COVCOL[k], in.covariateNames[k]);
  rows.Add("step", RoundTripText(in.SCANSTEP));
  rows.Add("grid", in.grid == ScanGrid::Markers ? "markers" : "default");
  rows.Add("positions", std::to_string(ScanPositionCount(in, in.SCANSTEP)));
  // Asked after the scan unless the command line answers it or fixed genes leave it out.
  if (in.NFIX > 0) {
    rows.Add("permutations", "0");
  } else if (options.permutations) {
    rows.Add("permutations", std::to_string(*options.permutations));
  }
  rows.Add("seed", std::to_string(options.seed));
  // At most MAX_FIX fixed genes are written, even when NFIX is larger.
  const int32_t nfix = in.NFIX < MAX_FIX ? in.NFIX : MAX_FIX;
  for (int32_t j = 1; j <= nfix; ++j) rows.Add("fixed_group", j, std::to_string(in.FIXGRP[j]));
  for (int32_t j = 1; j <= nfix; ++j) rows.Add("fixed_position", j, RoundTripText(in.FIXPOS[j]));
  for (int32_t j = 1; j <= nfix; ++j) rows.Add("fixed_chromosome", j, in.fixedNames[j]);
  if (nfix > 0) rows.Add("fixed_source", in.fixedByOption ? "command line" : "control file");
  return rows;
}

namespace {

// The run ends with a WRITE run-time error naming the record. RuntimeError throws RunEnd with exit
// status 1.
[[noreturn]] void RecordFailure(const std::string& name, const std::string& description) {
  const std::string where = "WRITE(" + name + ")";
  RuntimeError(ERR_WRITE, where.c_str(), description.c_str());
}

// The record's first rows written, when they can all be written, into a new record.
void WriteRecord(InputSession& session, const RunOptions& options, const RunInputs& in, const char* result,
                 const ListedTraits* listed = nullptr) {
  // The rows are made before the file is opened, so a row the table refuses ends the run before
  // any record file exists.
  const std::string name = RunRecordName(result);
  RefuseInputAsResult(session.inputs, session.out, name.c_str(), "RUN RECORD");
  FieldTable rows;
  try {
    rows = RunRecordRows(session, options, in, result, listed);
  } catch (const std::invalid_argument& fault) {
    RecordFailure(name, std::string("the run record cannot hold this row: ") + fault.what());
  }
  std::FILE* file = session.open(name.c_str(), "wb");
  if (file == nullptr) RecordFailure(name, std::string("the run record cannot be opened: ") + std::strerror(errno));
  session.out.record.Attach(file, name);
  for (const FieldRow& row : rows.Rows()) session.out.record.Add(row.field, row.index, row.value);
}

// This is true only when stat succeeds on a non-regular file. A name that does not exist yet gives
// false, so a result file still to be made counts as regular.
bool IsOtherThanRegularFile(const char* name) {
  struct stat info {};
  return stat(name, &info) == 0 && !S_ISREG(info.st_mode);
}

}  // namespace

// For example, "out/x.res" gives "out/x.run.tsv", and a name with no extension gets ".run.tsv"
// appended.
std::string RunRecordName(const std::string& result) {
  std::filesystem::path name(result);
  name.replace_extension(".run.tsv");
  return name.string();
}

std::string OpenRecordOfTraits(InputSession& session, const RunOptions& options, const RunInputs& in,
                               const ListedTraits& listed) {
  char result[TEXT_LEN + 1];
  ResolveResultFile(session, in.RESFILE, TEXT_LEN, result);
  // A result that is not a regular file gets no record, and the empty name tells the caller so.
  if (IsOtherThanRegularFile(result)) return {};
  WriteRecord(session, options, in, result, &listed);
  return result;
}

std::string ResultFileName(InputSession& session, const RunInputs& in) {
  char result[TEXT_LEN + 1];
  ResolveResultFile(session, in.RESFILE, TEXT_LEN, result);
  return result;
}

void OpenResultAndRecord(InputSession& session, const RunOptions& options, const RunInputs& in,
                         const std::string& result) {
  const bool regular = !IsOtherThanRegularFile(result.c_str());
  const std::string effects = EffectsTableName(result);
  // For a regular result, the effects table's name is checked and the record is written before the
  // result file is opened.
  if (regular) {
    RefuseInputAsEffectsTable(session, effects);
    WriteRecord(session, options, in, result.c_str());
  }
  std::FILE* file = nullptr;
  try {
    file = OpenResolvedResult(session, result.c_str());
  } catch (const RunEnd&) {
    // If the result cannot be opened, the record just written is dropped and its file removed
    // before the run ends, so the failed run leaves no record behind.
    if (session.out.record.IsOpen()) {
      const std::string name = session.out.record.Name();
      session.out.record.Drop();
      std::remove(name.c_str());
    }
    throw;
  }
  session.out.AttachResult(file, result.c_str());
  // The effects table's name is handed to RemoveEarlierEffectsTable and stored only after the
  // result file is open.
  if (regular) {
    RemoveEarlierEffectsTable(effects);
    session.out.effectsTable = effects;
  }
}

}  // namespace lodscan
