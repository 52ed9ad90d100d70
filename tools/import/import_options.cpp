// Reading the command line: one CSV file and a few options, each with a value.
#include "import/import_options.h"

#include <algorithm>

#include "common/tool_error.h"
#include "core/field_table.h"
#include "import/number_text.h"
#include "import/program_limits.h"

namespace lodscan::import {

using toolkit::UsageError;

namespace {

// Throws a UsageError, so the command ends with status 2 rather than 1.
[[noreturn]] void Misuse(const std::string& what) { throw UsageError(what); }

// Splits at each comma and passes each item through Trimmed; for "A,H", start 0 finds the comma at
// 1 and takes "A", then start 2 finds none and takes "H". An empty item, as from "A,,H" or a
// trailing comma, is refused.
std::vector<std::string> SplitList(const std::string& option, const std::string& list) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    // When no comma is left, comma is npos and the count runs past the end, which substr cuts to
    // the rest of the string.
    const std::string item(Trimmed(std::string_view(list).substr(start, comma - start)));
    if (item.empty()) Misuse(option + ": an empty name in the list '" + list + "'");
    items.push_back(item);
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

// The first code stands for genotype 1 and the second for genotype 3; a list of one or three
// codes, or the same code twice, is refused.
void SetGenotypes(const std::string& value, CrossChoices& choices) {
  const std::vector<std::string> codes = SplitList("--genotypes", value);
  if (codes.size() != 2 || codes[0] == codes[1])
    Misuse("--genotypes takes two different codes, the one for genotype 1 and the one for genotype 3, as A,H");
  choices.code1 = codes[0];
  choices.code3 = codes[1];
}

// Called last in CheckedOptions, so it sees the codes and the missing list that hold after every
// option has been applied, whether given or left at the defaults of CrossChoices.
void CheckCodes(const CrossChoices& choices) {
  for (const auto& code : {choices.code1, choices.code3}) {
    // A code that is also a missing code could never be read as a genotype, so the pair is
    // refused.
    if (std::find(choices.missing.begin(), choices.missing.end(), code) != choices.missing.end())
      Misuse("'" + code + "' is a genotype code and a missing code at once");
    if (!IsFieldValue(code))
      Misuse("--genotypes: a code holds a tab or a line end, which the folder's manifest cannot hold");
  }
}

// A distance in cM, 0 or more.
double Near(const std::string& value) {
  // Only a number ParseNumber reads fully is taken: "-0.5" and "near" are both refused.
  Number number;
  if (ParseNumber(value, number) != NumberStatus::Ok || number.value < 0.0)
    Misuse("--near takes a distance in cM, 0 or more, as 0.01: '" + value + "'");
  return number.value;
}

// A list of names, none twice.
std::vector<std::string> NameListOption(const std::string& option, const std::string& value) {
  // Each name is checked only against the names before it; "A,B,A" fails at the third item and
  // names 'A'.
  std::vector<std::string> names = SplitList(option, value);
  for (size_t k = 0; k < names.size(); ++k) {
    const auto before = names.begin() + static_cast<long>(k);
    if (std::find(names.begin(), before, names[k]) != before) Misuse(option + " names '" + names[k] + "' twice");
  }
  return names;
}

// "all" is recognised after Trimmed and leaves traits empty, so the trait-count check and the
// overlap check with covariates have nothing to test.
void SetTraits(const std::string& value, CrossChoices& choices) {
  if (Trimmed(value) == "all") {
    choices.allTraits = true;
    return;
  }
  choices.traits = NameListOption("--trait", value);
  // The bound is the number of trait columns one data file can hold.
  if (choices.traits.size() > static_cast<size_t>(MAX_TRAIT_COLUMNS))
    Misuse("--trait names " + std::to_string(choices.traits.size()) + " traits; a data file holds at most " +
           std::to_string(MAX_TRAIT_COLUMNS) + ": split them over folders");
}

// Must run after SetTraits, because the overlap check reads choices.traits; CheckedOptions calls
// them in that order.
void SetCovariates(const std::string& value, CrossChoices& choices) {
  choices.covariates = NameListOption("--covariate", value);
  if (choices.covariates.size() > static_cast<size_t>(MAX_COVARIATES))
    Misuse("--covariate names " + std::to_string(choices.covariates.size()) + " covariates; at most " +
           std::to_string(MAX_COVARIATES) + " (their coefficients are parameters 10 to 30)");
  for (const auto& name : choices.covariates) {
    if (std::find(choices.traits.begin(), choices.traits.end(), name) != choices.traits.end())
      Misuse("'" + name + "' is named as a trait (--trait) and as a covariate (--covariate)");
  }
}

// CrossOfWord gives the cross for the four two-genotype words; well-known crosses with more
// genotypes get a message of their own. Misuse never returns, so no return is needed after it.
CrossType CrossOption(const std::string& value) {
  const std::string word(Trimmed(value));
  if (const auto type = CrossOfWord(word)) return *type;
  if (word == "f2" || word == "F2" || word == "4way" || word == "bcsft")
    Misuse("--cross " + word + ": a cross of more than two genotypes; lodscan's model has two: bc, dh, riself or "
           "risib");
  Misuse("--cross takes bc, dh, riself or risib: '" + value + "'");
}

// The option is limited by IsMember to these four words, so any other value here is the empty one
// of an option not given, which means none.
TraitTransform Transform(const std::string& value) {
  if (value == "fixed") return TraitTransform::Fixed;
  if (value == "log") return TraitTransform::Log;
  if (value == "rank") return TraitTransform::Rank;
  return TraitTransform::None;
}

// As with Transform, an option not given arrives empty and means warn.
ColocatedAction Colocated(const std::string& value) {
  if (value == "merge") return ColocatedAction::Merge;
  if (value == "best") return ColocatedAction::Best;
  return ColocatedAction::Warn;
}

// An option given with an empty value ("--trait=") is refused rather than taken as absent.
CLI::Validator NotEmpty() {
  // CLI11 takes an empty returned string as a pass and any other string as the message of the
  // failure.
  return CLI::Validator([](std::string& value) { return value.empty() ? std::string("needs a value") : std::string(); },
                        "", "not empty");
}

}  // namespace

void AddImportOptions(CLI::App& app, ImportArguments& arguments) {
  // Read into a vector so that a second CSV name is collected rather than refused by CLI11, and
  // CheckedOptions can name both files in its message.
  app.add_option("csv", arguments.csv, "the CSV file")->check(NotEmpty());
  app.add_option("--trait", arguments.trait, "phenotypes to analyse")->check(NotEmpty());
  app.add_option("--covariate", arguments.covariates, "phenotypes kept as additive covariates")->check(NotEmpty());
  app.add_option("--cross", arguments.cross, "the population")->check(NotEmpty());
  app.add_option("--chr", arguments.chromosomes, "chromosomes to take")->check(NotEmpty());
  app.add_option("--genotypes", arguments.genotypes, "genotype codes for 1 and 3")->check(NotEmpty());
  app.add_option("--na", arguments.missing, "missing-value codes")->check(NotEmpty());
  app.add_option("--transform", arguments.transform, "how the trait reaches the program")
      ->check(CLI::IsMember({"none", "fixed", "log", "rank"}));
  app.add_option("--near", arguments.near, "distance of co-located markers in cM")->check(NotEmpty());
  app.add_option("--colocated", arguments.colocated, "what becomes of co-located markers that disagree")
      ->check(CLI::IsMember({"warn", "merge", "best"}));
  app.add_option("-o", arguments.dir, "folder to write")->check(NotEmpty());
}

// Turns the raw arguments into options, applying only those given, so each field not named keeps
// the default of ImportOptions or CrossChoices.
ImportOptions CheckedOptions(const ImportArguments& arguments) {
  if (arguments.csv.empty()) Misuse("no CSV file named");
  // Both names are quoted, so the message shows which two files were given.
  if (arguments.csv.size() > 1) Misuse("one CSV file only: '" + arguments.csv[0] + "' and '" + arguments.csv[1] + "'");
  ImportOptions options;
  options.csv = arguments.csv[0];
  // The CSV's name is written into the folder's manifest, whose fields cannot hold a tab or a line
  // end.
  if (!IsFieldValue(options.csv))
    Misuse("the CSV's name holds a tab or a line end, which the folder's manifest cannot hold; rename the file");
  options.dir = arguments.dir;
  // Traits are set before covariates so that SetCovariates can refuse a name given to both.
  if (!arguments.trait.empty()) SetTraits(arguments.trait, options.choices);
  if (!arguments.covariates.empty()) SetCovariates(arguments.covariates, options.choices);
  if (!arguments.cross.empty()) options.choices.cross = CrossOption(arguments.cross);
  if (!arguments.chromosomes.empty()) options.choices.chromosomes = SplitList("--chr", arguments.chromosomes);
  if (!arguments.genotypes.empty()) SetGenotypes(arguments.genotypes, options.choices);
  if (!arguments.missing.empty()) options.choices.missing = SplitList("--na", arguments.missing);
  options.choices.transform = Transform(arguments.transform);
  // Only an explicit list of two or more traits is caught here; with --trait all the list is still
  // empty, so this check does not apply to it.
  if (options.choices.traits.size() > 1 && options.choices.transform == TraitTransform::Fixed)
    Misuse("several traits with --transform fixed: the program's transformation gives each trait its own mean and "
           "variance, so that one parameter file's start values and bounds cannot serve them all; import them with "
           "--transform none (or log or rank), which standardises every trait alike, or one trait a folder");
  // Without --near the distance keeps the default of CrossChoices.
  if (!arguments.near.empty()) options.choices.near = Near(arguments.near);
  options.choices.colocated = Colocated(arguments.colocated);
  CheckCodes(options.choices);
  return options;
}

// Printed for -h; every line ends with a line end.
std::string Usage() {
  return "usage: lodscan-import CROSS.csv [--trait NAME[,NAME...]|all] [--covariate NAME[,NAME...]]\n"
         "                      [--cross bc|dh|riself|risib] [--chr LIST] [--genotypes CODE1,CODE3] [--na LIST]\n"
         "                      [--transform none|fixed|log|rank] [--near D] [--colocated warn|merge|best] [-o DIR]\n"
         "Writes an analysis folder for lodscan from a cross in the common CSV layout.\n"
         "  --trait NAME          phenotype to analyse (default: the first numeric phenotype column that is not\n"
         "                        an identifier, named id or holding 1 to n, one per individual, nor a covariate)\n"
         "  --trait A,B,...       these phenotypes, one data file column each, in this order (at most 9999)\n"
         "  --trait all           every numeric phenotype column that is no identifier and no covariate\n"
         "  --covariate A,B,...   numeric or two-level phenotypes kept as additive covariates (at most 21)\n"
         "  --cross bc            a backcross (the default); dh: doubled haploids; riself, risib: recombinant\n"
         "                        inbred lines by selfing, by sib mating\n"
         "  --chr LIST            chromosomes to take, as 1,4,X (default: all)\n"
         "  --genotypes C1,C3     genotype codes for 1 and 3 (default: recognised from the file: A,H; B,H; AA,AB;\n"
         "                        BB,AB; AA,BA; BB,BA; A,B)\n"
         "  --na LIST             missing-value codes (default: -,NA; an empty cell is always missing)\n"
         "  --transform none      analyse the traits as measured (the default)\n"
         "  --transform fixed     let lodscan transform the trait as it is (one trait, values at or above 0)\n"
         "  --transform log       analyse the log10 of the traits (values above 0)\n"
         "  --transform rank      analyse rank-based inverse normal scores of the traits\n"
         "  --near D              markers of a chromosome D cM apart or closer are co-located (default 0.01)\n"
         "  --colocated warn      co-located markers whose calls disagree: warned of, both kept (the default)\n"
         "  --colocated merge     ... made one marker: calls that agree kept, those that disagree missing\n"
         "  --colocated best      ... the one typed in the most individuals kept, the others dropped\n"
         "  -o DIR                folder to write (default: the CSV's name without extension); it must not exist\n"
         "  -h, --help            this text\n"
         "  --version             the version\n"
         "Long options take their value as \"--trait NAME\" or \"--trait=NAME\"; \"--\" ends the options.\n"
         "Exit status: 0 done, 1 a fault of the input or the folder (nothing written), 2 a wrong command line.\n";
}

}  // namespace lodscan::import
