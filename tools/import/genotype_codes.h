// The genotype codes of a cross: gathered while its rows are read, then told apart as genotype 1 and 3.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/tool_error.h"
#include "import/cross.h"
#include "import/cross_reader.h"

namespace lodscan::import {

// The pairs recognised when --genotypes is not given, as (genotype 1, genotype 3): a
// homozygote and the heterozygote of a backcross, in the spellings in use (R/qtl writes
// A and H; its export of backcrosses to the second parent, and other tools, write BB and
// BA or AB), and A,B for a backcross coded by parent. The codes of a file choose a pair
// when every pair that holds all of them gives each the same genotype: A alone is 1 in
// (A,H) and (A,B) alike; B alone, 1 in (B,H) and 3 in (A,B), chooses none.
struct CodePair {
  const char* code1;
  const char* code3;
};
inline constexpr CodePair KNOWN_PAIRS[] = {{"A", "H"},   {"B", "H"},   {"AA", "AB"}, {"BB", "AB"},
                                           {"AA", "BA"}, {"BB", "BA"}, {"A", "B"}};

// Where a code was first met.
struct CodePlace {
  toolkit::Place place;  // file, line, column and marker
  long individual = 0;
};

// While the rows are read, every genotype cell becomes 0 (missing) or a provisional
// number for its code (1, 2, ... in the order the codes are first met); Resolve turns
// them into the program's 1 and 3.
class GenotypeCodes {
 public:
  explicit GenotypeCodes(const CrossChoices& choices) : choices_(choices) {}

  // The provisional number of a trimmed cell; 0 for a missing code. `where` gives the
  // place when the code is new. A file with very many codes is refused at once.
  int Number(std::string_view cell, const CodePlace& where);

  // Chooses the two codes (those of --genotypes, or a recognised pair) and rewrites every
  // individual's codes; a code outside them ends the import with the place it was first
  // met, the codes of the file and the --genotypes value that fits, when one does. Said
  // among the warnings: a pair recognised from the file (but A,H, and A,B of inbred lines or
  // doubled haploids), a heterozygote's code read as a genotype of a cross that has none,
  // and an intercross forced through (INTERCROSS_CODES) by reading a genotype as missing.
  void Resolve(Cross& cross) const;

 private:
  void WarnOfIntercross(Cross& cross) const;

  const CrossChoices& choices_;
  std::vector<std::string> codes_;  // in the order first met
  std::vector<CodePlace> places_;
  std::vector<std::string> missingMet_;  // the missing codes met, but the empty cell
};

// The three genotypes of an intercross as they are spelled: a file holding all three of
// one line, one of them read as missing, is an intercross analysed as two genotypes.
inline constexpr const char* INTERCROSS_CODES[][3] = {{"A", "H", "B"}, {"AA", "AB", "BB"}, {"AA", "BA", "BB"}};

// Codes of a heterozygote, which inbred lines and doubled haploids do not have.
inline constexpr const char* HETEROZYGOTE_CODES[] = {"H", "AB", "BA"};

}  // namespace lodscan::import
