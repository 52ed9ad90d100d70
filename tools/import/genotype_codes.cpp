// The genotype codes of a cross: gathered while its rows are read, then told apart as genotype 1 and 3.
#include "import/genotype_codes.h"

#include <algorithm>

#include "import/cross_rows.h"
#include "common/tool_error.h"

namespace lodscan::import {

using toolkit::Fail;
using toolkit::Place;

namespace {

// More codes than any cross has; beyond this the file is not one.
constexpr size_t MAX_CODES = 100;

// The genotype (1 or 3) of each code under the pair, or 0 for a code outside it.
std::vector<int> Genotypes(const std::vector<std::string>& codes, const std::string& code1, const std::string& code3) {
  // Maps each code, in the order first met, to 1 or 3 under the pair, else to 0; for example codes
  // A, H, B under (A,H) give 1, 3, 0.
  std::vector<int> genotypes;
  for (const auto& c : codes) genotypes.push_back(c == code1 ? 1 : c == code3 ? 3 : 0);
  return genotypes;
}

// The pair the codes choose by the rule of KNOWN_PAIRS, or false.
bool Recognised(const std::vector<std::string>& codes, std::vector<int>& genotypes, CodePair& chosen) {
  // Only pairs holding every code count. The first of them sets the pair and its genotypes, and
  // any later one that maps a code differently makes the choice ambiguous. For example, codes {A}
  // give 1 under both (A,H) and (A,B), so (A,H) is chosen; codes {B} give 1 under (B,H) but 3
  // under (A,B), so no pair is chosen.
  bool found = false;
  std::vector<int> first;
  for (const CodePair& pair : KNOWN_PAIRS) {
    const std::vector<int> g = Genotypes(codes, pair.code1, pair.code3);
    if (std::find(g.begin(), g.end(), 0) != g.end()) continue;
    if (found && g != first) return false;
    // The chosen pair stays the first in KNOWN_PAIRS that holds all the codes.
    if (!found) chosen = pair;
    first = g;
    found = true;
  }
  if (found) genotypes = first;
  return found;
}

// The --genotypes value that fits the codes, or empty.
std::string Suggestion(const std::vector<std::string>& codes) {
  std::vector<int> genotypes;
  CodePair pair{};
  if (Recognised(codes, genotypes, pair)) return std::string(pair.code1) + "," + pair.code3;
  // With exactly two codes and no recognised pair, the file's codes are suggested in the order
  // first met; for example X then Y gives "X,Y".
  if (codes.size() == 2) return codes[0] + "," + codes[1];
  return "";
}

}  // namespace

// Cells get provisional numbers in the order codes are first met: cells A, H, A give 1, 2, 1.
int GenotypeCodes::Number(std::string_view cell, const CodePlace& where) {
  // An empty cell is missing but is not recorded in missingMet_, so WarnOfIntercross never counts
  // it.
  if (cell.empty()) return 0;
  if (std::find(choices_.missing.begin(), choices_.missing.end(), cell) != choices_.missing.end()) {
    if (std::find(missingMet_.begin(), missingMet_.end(), cell) == missingMet_.end()) missingMet_.emplace_back(cell);
    return 0;
  }
  const auto known = std::find(codes_.begin(), codes_.end(), cell);
  if (known != codes_.end()) return static_cast<int>(known - codes_.begin()) + 1;
  // The check comes before the append, so codes_ holds at most MAX_CODES codes and the 101st
  // distinct code ends the import.
  if (codes_.size() == MAX_CODES) {
    Fail(where.place, "genotype '" + std::string(cell) + "' of individual " + std::to_string(where.individual) +
                          " is genotype code number " + std::to_string(MAX_CODES + 1) +
                          " of the file; a cross has two (the first: " + NameList(codes_) + ")");
  }
  codes_.emplace_back(cell);
  places_.push_back(where);
  return static_cast<int>(codes_.size());
}

// When no pair is recognised, genotypes keeps its mapping under the codes of the choices, and any
// 0 in it stops the import below.
void GenotypeCodes::Resolve(Cross& cross) const {
  const bool given = !choices_.code1.empty();
  std::vector<int> genotypes = Genotypes(codes_, choices_.code1, choices_.code3);
  CodePair pair{};
  const bool recognised = !given && Recognised(codes_, genotypes, pair);
  const auto outside = std::find(genotypes.begin(), genotypes.end(), 0);
  if (outside != genotypes.end()) {
    // With --genotypes, or with two codes or fewer, the first code outside is blamed. Otherwise
    // the third code met is blamed, since a cross has two. For example, codes A, H, B are held by
    // no known pair, so B is named at the place it was first met.
    const size_t k = given || codes_.size() <= 2 ? static_cast<size_t>(outside - genotypes.begin())
                                                 : std::min<size_t>(2, codes_.size() - 1);
    const std::string suggested = Suggestion(codes_);
    const std::string which = given ? "neither " + choices_.code1 + " nor " + choices_.code3 + ", nor a missing code (" +
                                          NameList(choices_.missing) + ")"
                                    : "not of a pair of genotype codes the import recognises";
    Fail(places_[k].place,
         "genotype '" + codes_[k] + "' of individual " + std::to_string(places_[k].individual) + " is " + which +
             "; the genotype codes in the file are " + NameList(codes_) +
             ". The program's model has two genotypes, as in a backcross" +
             (suggested.empty() ? ": name the two with --genotypes CODE1,CODE3 (the other codes are missing values, "
                                  "named with --na), or keep the individuals and markers of two genotypes"
                                : ": give --genotypes " + suggested));
  }
  // Reached only when every code maps to 1 or 3.
  cross.code1 = given ? choices_.code1 : pair.code1;
  cross.code3 = given ? choices_.code3 : pair.code3;
  const bool inbred = cross.type != CrossType::Backcross;
  const bool parents = cross.code1 == "A" && cross.code3 == "B";
  // Only a pair taken from the file is warned of. For example, BB,AB gets the note, and A,B under
  // a backcross also gets the hint about --cross.
  if (recognised && !(cross.code1 == "A" && cross.code3 == "H") && !(inbred && parents)) {
    cross.warnings.push_back("genotype codes " + cross.code1 + " and " + cross.code3 +
                             " read as genotypes 1 and 3 (--genotypes " + cross.code1 + "," + cross.code3 + ")" +
                             (parents ? "; for doubled haploids or inbred lines, give --cross dh, riself or risib"
                                      : ""));
  }
  // This warning applies to given and recognised codes alike.
  for (const char* heterozygote : HETEROZYGOTE_CODES) {
    if (inbred && (cross.code1 == heterozygote || cross.code3 == heterozygote)) {
      cross.warnings.push_back("genotype " + std::string(heterozygote) + ", a heterozygote's code, is read as a " +
                               "genotype of " + CrossDescription(cross.type) + " (--cross " +
                               CrossWord(cross.type) + "), which have none: check --cross and --genotypes");
    }
  }
  // WarnOfIntercross reads only codes_ and missingMet_, not the individuals' codes.
  WarnOfIntercross(cross);
  for (auto& individual : cross.individuals) {
    // Every nonzero provisional number n came from codes_, so genotypes[n - 1] exists and is 1 or
    // 3; 0 stays missing.
    for (int& code : individual.codes) code = code == 0 ? 0 : genotypes[static_cast<size_t>(code - 1)];
  }
}

// Only the first spelling line that fits is warned of.
void GenotypeCodes::WarnOfIntercross(Cross& cross) const {
  const auto met = [&](const std::vector<std::string>& codes, const char* code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  };
  for (const auto& line : INTERCROSS_CODES) {
    std::vector<std::string> asMissing;
    bool all = true;
    for (const char* code : line) {
      // A code of the line that was met as a missing value is collected; every other code of the
      // line must have been met as a genotype code.
      if (met(missingMet_, code)) {
        asMissing.emplace_back(code);
      } else {
        all = all && met(codes_, code);
      }
    }
    // For example, A and B met as codes and H met through --na gives asMissing {H}, and the
    // warning is kept in cross.intercross so that Import repeats it on standard error.
    if (!all || asMissing.empty()) continue;
    cross.intercross = std::string("the file holds ") + line[0] + ", " + line[1] + " and " + line[2] +
                       ", the three genotypes of an intercross; " + NameList(asMissing, " and ") +
                       (asMissing.size() == 1 ? " is" : " are") +
                       " read as missing (--na): this is an analysis of two genotypes (" + cross.code1 + " and " +
                       cross.code3 + "), not an intercross analysis";
    cross.warnings.push_back(cross.intercross);
    return;
  }
}

}  // namespace lodscan::import
