// The run's fixed genes: from --fix or from the control file, named, with the parameters they need.
#include "run/fixed_genes.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "model/qtl_probability.h"
#include "report/run_record.h"
#include "report/runtime_error.h"
#include "run/gene_parameters.h"
#include "run/group_names.h"

namespace lodscan {

namespace {

// Shown when a list of names runs long.
constexpr std::size_t NAMES_SHOWN = 12;

// Throws instead of writing: the run ends with EXIT_COMMAND_LINE and the message, prefixed
// "lodscan: ", for standard error.
[[noreturn]] void Refuse(const std::string& message) { throw RunEnd{EXIT_COMMAND_LINE, "lodscan: " + message + "\n"}; }

void Warn(Output& out, const std::string& message) {
  // Buffered run output goes out first, so the warning lands after it on the terminal.
  out.Flush();
  std::fprintf(stderr, "warning: %s\n", message.c_str());
  std::fflush(stderr);
}

std::string ParameterName(const RunInputs& in, int32_t h) {
  // PNAME holds a fixed-width field; trailing blanks and NULs are cut, and a field of only those
  // gives "parameter 2 ()".
  std::string name(in.PNAME[h], PNAME_LEN);
  const std::size_t end = name.find_last_not_of(std::string(" \0", 2));
  name.erase(end == std::string::npos ? 0 : end + 1);
  return "parameter " + std::to_string(h) + " (" + name + ")";
}

std::string PlaceText(double cM) { return RoundTripText(cM) + " cM"; }

// Group g's markers run from index GRPEND[g-1]+1 to GRPEND[g]: with GRPEND[1]=5 and GRPEND[2]=9,
// group 2 spans POS[6] to POS[9].
double FirstMarker(const RunInputs& in, int32_t g) { return in.POS[static_cast<std::size_t>(in.GRPEND[g - 1] + 1)]; }
double LastMarker(const RunInputs& in, int32_t g) { return in.POS[static_cast<std::size_t>(in.GRPEND[g])]; }

GroupNames NamesOf(InputSession& session, const RunInputs& in) {
  GroupNames names = NamesOfGroups(in, MANIFEST_NAME, session.data.name);
  if (!names.warning.empty()) Warn(session.out, names.warning);
  return names;
}

// Whether group g goes by `label`: its chromosome name, or the number of its label.
bool GoesBy(const GroupNames& names, const RunInputs& in, int32_t g, const std::string& label) {
  // With manifest names the label must equal the chromosome name exactly.
  if (names.fromManifest) return names.name[static_cast<std::size_t>(g)] == label;
  int32_t number = 0;
  // Without them the whole label must read as an integer: "3" matches group label 3, but "3a",
  // "+3" and " 3" match nothing.
  const auto [end, error] = std::from_chars(label.data(), label.data() + label.size(), number);
  return error == std::errc{} && end == label.data() + label.size() && number == GroupLabel(in, g);
}

std::string NameList(const GroupNames& names) {
  std::string list;
  // Names start at index 1; past the twelfth, ", ..." ends the list, so 15 groups show their first
  // 12.
  for (std::size_t g = 1; g < names.name.size(); ++g) {
    if (g > NAMES_SHOWN) return list + ", ...";
    list += (g > 1 ? ", " : "") + names.name[g];
  }
  return list;
}

int32_t GroupOf(const GroupNames& names, const RunInputs& in, const FixedGeneOption& fix, const std::string& dataName) {
  // Every match is collected, not just the first, so that a label naming two groups is refused
  // instead of taking one silently.
  std::vector<int32_t> groups;
  for (int32_t g = 1; g <= in.NGROUP; ++g) {
    if (GoesBy(names, in, g, fix.label)) groups.push_back(g);
  }
  const std::string option = "--fix " + fix.text + ": ";
  if (groups.empty() && names.fromManifest) {
    Refuse(option + MANIFEST_NAME + " names no chromosome " + fix.label + " (its chromosomes: " + NameList(names) +
           ")");
  }
  if (groups.empty()) {
    Refuse(option + "no group of " + dataName + " has the label " + fix.label + " (its labels: " + NameList(names) +
           ")");
  }
  if (groups.size() > 1) {
    // Only the first two matching groups are named, however many there are.
    Refuse(option + fix.label + " names groups " + std::to_string(groups[0]) + " and " + std::to_string(groups[1]) +
           " of " + dataName + " (the same " + (names.fromManifest ? "name" : "label") +
           " on two runs of markers), so the gene's place is not clear");
  }
  return groups[0];
}

// A position the scan's fits can place a gene at: between the first and last marker of the
// group, in one of its marker intervals.
void CheckPlace(const RunInputs& in, const FixedGeneOption& fix, int32_t g, const std::string& dataName) {
  // A true result from the QTL probability at the fixed position accepts it; a false one refuses
  // the --fix, naming the group's marker span.
  if (QtlGenotypeProbability(in, 1, g, fix.position)) return;
  Refuse("--fix " + fix.text + ": " + PlaceText(fix.position) + " lies outside the markers of " + fix.label +
         " (group " + std::to_string(g) + " of " + dataName + ", from " + PlaceText(FirstMarker(in, g)) + " to " +
         PlaceText(LastMarker(in, g)) + ")");
}

bool Among(const std::vector<int32_t>& list, int32_t h) { return std::find(list.begin(), list.end(), h) != list.end(); }

// Each fixed gene's effect can start at 0 and move in the scan's fits.
void CheckEffects(const std::vector<FixedGeneOption>& fix, const RunInputs& in, const std::string& par) {
  for (std::size_t j = 0; j < fix.size(); ++j) {
    // Fixed gene j+1, counted from 1, has its effect at EffectOf(j+1).
    const int32_t h = EffectOf(static_cast<int32_t>(j) + 1);
    const std::string effect =
        "--fix " + fix[j].text + ": the gene's effect, " + ParameterName(in, h) + " of " + par + ", ";
    // Written as a negation so that a NaN bound is refused too.
    if (!(in.GL[h] < 0.0 && 0.0 < in.GR[h])) {
      Refuse(effect + "starts at 0, which must lie strictly between its bounds (" + RoundTripText(in.GL[h]) +
             " and " + RoundTripText(in.GR[h]) + ")");
    }
    if (in.STEPSAVE[h] == 0.0) {
      Refuse(effect + "has step 0, with which every fit of the scan holds it at its start; give it a step");
    }
  }
}

// No other parameter follows one that --fix sets.
void CheckTies(const std::vector<int32_t>& set, const RunInputs& in, const std::string& par) {
  for (int32_t k = 1; k <= in.NPAR; ++k) {
    // A negative LINK also names a tie; its magnitude is the parameter followed.
    const int32_t target = in.LINK[k] < 0 ? -in.LINK[k] : in.LINK[k];
    // Untied parameters, those --fix sets itself, and ties to parameters --fix leaves alone pass.
    if (target == k || Among(set, k) || !Among(set, target)) continue;
    Refuse("--fix: " + ParameterName(in, k) + " of " + par + " is tied to " + ParameterName(in, target) +
           ", which --fix sets (fixed genes' effects free from 0, interactions held at 0); untie it");
  }
}

// The effects of the fixed genes free from 0; the interactions and, with one fixed gene, the
// scanning gene's duplicate effect held at 0. Checked first, then set.
void SetParameters(InputSession& session, const std::vector<FixedGeneOption>& fix, RunInputs& in) {
  const std::string par = session.parameters.name;
  const auto n = static_cast<int32_t>(fix.size());
  std::vector<int32_t> freed;
  std::vector<int32_t> held;
  for (int32_t s = 1; s <= n; ++s) freed.push_back(EffectOf(s));
  // With a single fixed gene the second effect slot belongs to the scanning gene, and is held at
  // 0.
  if (n == 1) held.push_back(EffectOf(2));
  for (int32_t h = FIRST_INTERACTION; h <= LAST_INTERACTION; ++h) held.push_back(h);
  // Every check runs before any parameter changes, so a refusal, which throws, leaves the table as
  // it was.
  CheckEffects(fix, in, par);
  std::vector<int32_t> set = freed;
  set.insert(set.end(), held.begin(), held.end());
  CheckTies(set, in, par);
  for (int32_t h : freed) FreeParameter(in, h, 0.0);
  for (int32_t h : held) HoldParameter(in, h, 0.0);
  // Ties are normalised once, after all freeing and holding.
  NormaliseTies(in);
}

}  // namespace

void PlaceFixOption(InputSession& session, const std::vector<FixedGeneOption>& fix, RunInputs& in) {
  // Without --fix nothing is looked up, so no group-name warning appears.
  if (fix.empty()) return;
  const std::string dataName = session.data.name;
  const GroupNames names = NamesOf(session, in);
  const auto n = static_cast<int32_t>(fix.size());
  for (int32_t j = 1; j <= n; ++j) {
    const FixedGeneOption& gene = fix[static_cast<std::size_t>(j - 1)];
    const int32_t g = GroupOf(names, in, gene, dataName);
    CheckPlace(in, gene, g, dataName);
    for (int32_t i = 1; i < j; ++i) {
      if (in.FIXGRP[i] == g && in.FIXPOS[i] == gene.position) {
        Refuse("--fix " + gene.text + ": --fix " + fix[static_cast<std::size_t>(i - 1)].text +
               " fixes a gene at the same place");
      }
    }
    // Stored at once, so later genes in this loop are checked against it.
    in.FIXGRP[j] = g;
    in.FIXPOS[j] = gene.position;
    in.fixedNames[j] = names.name[static_cast<std::size_t>(g)];
  }
  // NFIX is set only after every gene is placed, but SetParameters can still refuse after it.
  in.NFIX = n;
  in.fixedByOption = true;
  SetParameters(session, fix, in);
}

void NameControlFileGenes(InputSession& session, RunInputs& in) {
  if (in.NFIX <= 0) return;
  const GroupNames names = NamesOf(session, in);
  // MAX_FIX bounds the loop, so a larger NFIX never indexes the fixed-gene arrays beyond it.
  for (int32_t j = 1; j <= in.NFIX && j <= MAX_FIX; ++j) {
    in.fixedNames[j] = names.name[static_cast<std::size_t>(in.FIXGRP[j])];
    const int32_t h = EffectOf(j);
    // Only an effect that follows itself, is not free and starts at 0 is warned about; any other
    // is left without a word.
    if (in.LINK[h] != h || in.FREE[h] != 0 || in.XSAVE[h] != 0.0) continue;
    Warn(session.out, "fixed gene " + std::to_string(j) + " of lodscan.par (group " + std::to_string(in.FIXGRP[j]) +
                          " at " + PlaceText(in.FIXPOS[j]) + "): its effect, " + ParameterName(in, h) + " of " +
                          session.parameters.name +
                          ", is held at 0, so fixing the gene changes nothing; free that parameter, or fix the "
                          "gene with --fix LABEL@cM, which frees it");
  }
}

void RefusePermutationsWithFixedGenes(const RunInputs& in, const RunOptions& options) {
  // Absent --permutations, or 0, passes; so does a run without fixed genes.
  if (in.NFIX <= 0 || !options.permutations || *options.permutations <= 0) return;
  Refuse("--permutations " + std::to_string(*options.permutations) + ": lodscan.par fixes " +
         std::to_string(in.NFIX) + (in.NFIX == 1 ? " gene" : " genes") +
         " (line 15), and there is no permutation test with fixed genes; give --permutations 0 or leave it out");
}

}  // namespace lodscan
