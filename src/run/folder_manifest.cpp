// What lodscan takes from the folder manifest analysis.tsv: the population, and the analysed trait's scale.
#include "run/folder_manifest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>
#include <vector>

#include "core/field_table.h"
#include "report/run_end.h"

namespace lodscan {

namespace {

// A trait_unit or trait_scale of "NA" is treated as if the row were absent.
constexpr char MISSING[] = "NA";

void Warn(Output& out, const std::string& message) {
  out.Flush();
  std::fprintf(stderr, "warning: %s\n", message.c_str());
  std::fflush(stderr);
}

// The line of a row: the header is line 1, and every row takes one line.
int64_t LineOf(const FieldTable& table, const FieldRow* row) { return (row - table.Rows().data()) + 2; }

[[noreturn]] void Refuse(Output& out, const std::string& manifest, const FieldTable& table, const FieldRow* row,
                         const std::string& fault) {
  // ERRSTOP ends the run with the manifest's name, the line and the fault.
  const std::string message = manifest + ", line " + std::to_string(LineOf(table, row)) + ": " + fault;
  ERRSTOP(out, message.c_str());
}

void ReadCross(Output& out, const std::string& manifest, const FieldTable& table, RunInputs& in) {
  const FieldRow* row = table.Find("cross");
  // Without a cross row the run keeps its cross as it was; crossNamed is set only for a code that
  // is read.
  if (row == nullptr) return;
  const std::optional<CrossType> cross = CrossOfCode(row->value);
  if (!cross) {
    Refuse(out, manifest, table, row,
           "cross '" + row->value + "' is not a population lodscan analyses: bc, dh, riself or risib");
  }
  in.cross = *cross;
  in.crossNamed = true;
}

// A finite number above 0, the whole text read.
bool PositiveNumber(const std::string& text, double& value) {
  // strtod skips leading blanks and stops at trailing ones, so text with blanks is refused here,
  // before it would be read in part.
  if (text.empty() || text.find_first_of(" \t") != std::string::npos) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // "1e3" and "0.5" pass; "0", "-2", "inf", "nan" and "2x" fail, the last because reading stops
  // before the end of the text.
  return end == text.c_str() + text.size() && std::isfinite(value) && value > 0.0;
}

}  // namespace

void ReadTraitScale(Output& out, const std::string& manifest, const FieldTable& table, RunInputs& in) {
  // Reset first, so that no unit or factor from an earlier reading stays when the rows are absent.
  in.traitScale = TraitScale{};
  const int64_t c = in.ITRAIT;
  if (const FieldRow* unit = table.Find("trait_unit", c); unit != nullptr && unit->value != MISSING) {
    in.traitScale.unit = unit->value;
  }
  const FieldRow* row = table.Find("trait_scale", c);
  // A unit can be kept without a scale; the transform is then not read at all.
  if (row == nullptr || row->value == MISSING) return;
  double factor = 0.0;
  if (!PositiveNumber(row->value, factor)) {
    Refuse(out, manifest, table, row,
           "trait_scale '" + row->value + "' of trait column " + std::to_string(c) + " is not a number above 0");
  }
  const FieldRow* transform = table.Find("trait_transform", c);
  // The column's own trait_transform comes before the general transform row.
  if (transform == nullptr) transform = table.Find("transform");
  in.traitScale.factor = factor;
  // Only exactly "log" gives Log10; any other transform text counts as the measured scale.
  in.traitScale.scale = transform != nullptr && transform->value == "log" ? EffectScale::Log10 : EffectScale::Measured;
}

namespace {

// A whole number, the whole text read.
bool WholeNumber(const std::string& text, int64_t& value) {
  // At most nine digits and no sign, so stoll cannot overflow; "007" reads as 7.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoll(text);
  return true;
}

// The `covariate` c rows in column order, each with its `covariate_parameter` c. A covariate
// must be a trait column of the data file other than the analysed one, and its coefficient a
// parameter of the file beyond the model's first nine, one per covariate.
void ReadCovariates(Output& out, const std::string& manifest, const FieldTable& table, RunInputs& in) {
  std::vector<const FieldRow*> rows = table.FindAll("covariate");
  if (rows.empty()) return;
  // Sorting by column index puts equal columns next to each other, which the duplicate check below
  // relies on.
  std::stable_sort(rows.begin(), rows.end(), [](const FieldRow* a, const FieldRow* b) { return a->index < b->index; });
  if (rows.size() > static_cast<std::size_t>(MAX_COVARIATE)) {
    // The refusal names the line of the first covariate beyond MAX_COVARIATE.
    Refuse(out, manifest, table, rows[MAX_COVARIATE],
           "more than " + std::to_string(MAX_COVARIATE) + " covariates (their coefficients are parameters 10 to " +
               std::to_string(IMAX_PARAMETERS) + ")");
  }
  int32_t k = 0;
  for (const FieldRow* row : rows) {
    const std::string name = "covariate '" + row->value + "' (trait column " + std::to_string(row->index) + ")";
    if (row->index < 1 || row->index > in.NTRAIT) {
      Refuse(out, manifest, table, row,
             name + " is not a trait column of the data file, which has " + std::to_string(in.NTRAIT));
    }
    if (row->index == in.ITRAIT) Refuse(out, manifest, table, row, name + " is the analysed trait");
    // Comparing with the last accepted column suffices because of the sort: columns 4, 4 clash
    // here.
    if (k > 0 && row->index == in.COVCOL[k]) Refuse(out, manifest, table, row, name + " is named twice");
    const FieldRow* parameter = table.Find("covariate_parameter", row->index);
    if (parameter == nullptr) Refuse(out, manifest, table, row, name + " has no covariate_parameter row");
    int64_t number = 0;
    // Covariate coefficients live only in parameters 10 to NPAR; "9", "0" or "x" are refused.
    if (!WholeNumber(parameter->value, number) || number <= 9 || number > in.NPAR) {
      Refuse(out, manifest, table, parameter,
             "the coefficient of " + name + " is parameter '" + parameter->value +
                 "', which must be one of the parameter file's parameters 10 to " + std::to_string(in.NPAR) +
                 " (1 to 9 are the model's own)");
    }
    for (int32_t j = 1; j <= k; ++j) {
      if (in.COVPAR[j] == number) {
        Refuse(out, manifest, table, parameter,
               "the coefficient of " + name + " is parameter " + parameter->value + ", that of covariate '" +
                   in.covariateNames[j] + "' too");
      }
    }
    // k rises before storing: covariate arrays count from 1.
    ++k;
    in.COVCOL[k] = static_cast<int32_t>(row->index);
    in.COVPAR[k] = static_cast<int32_t>(number);
    in.covariateNames[k] = row->value;
  }
  // NCOVAR is set only once every covariate has been accepted.
  in.NCOVAR = k;
}

}  // namespace

std::optional<FieldTable> ReadFolderManifest(InputSession& session, RunInputs& in, const std::string& manifest) {
  std::error_code error;
  // A missing manifest, or one whose existence cannot be checked, passes silently with nothing
  // read.
  if (!std::filesystem::exists(manifest, error)) return std::nullopt;
  const std::string unused = manifest + " is not used for the cross and the trait's scale: ";
  const std::string fallback =
      "; the cross is analysed as a backcross, without covariates, and effects are on the analysed scale";
  std::ifstream file(manifest, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  // The stream's state fails only when the file could not be opened; the run then goes on with the
  // defaults the warning names.
  if (!file) {
    Warn(session.out, unused + "it cannot be read" + fallback);
    return std::nullopt;
  }
  const std::variant<FieldTable, FieldTableFault> table = ParseFieldTable(text.str());
  // A table that does not parse is warned about with its line and used for nothing.
  if (const auto* fault = std::get_if<FieldTableFault>(&table)) {
    Warn(session.out, unused + "line " + std::to_string(fault->line) + ": " + fault->what + fallback);
    return std::nullopt;
  }
  // The three readers run in this order on the same table; any refusal in them ends the run, so a
  // table is returned only when all three accept it.
  ReadCross(session.out, manifest, std::get<FieldTable>(table), in);
  ReadTraitScale(session.out, manifest, std::get<FieldTable>(table), in);
  ReadCovariates(session.out, manifest, std::get<FieldTable>(table), in);
  return std::get<FieldTable>(table);
}

}  // namespace lodscan
