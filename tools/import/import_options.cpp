// Reading the command line: one CSV file and a few options, each with a value.
#include "import/import_options.h"

#include <algorithm>

#include "common/tool_error.h"
#include "core/field_table.h"
#include "import/number_text.h"

namespace lodscan::import {

using toolkit::UsageError;

namespace {

[[noreturn]] void Misuse(const std::string& what) { throw UsageError(what); }

std::vector<std::string> SplitList(const std::string& option, const std::string& list) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    const std::string item(Trimmed(std::string_view(list).substr(start, comma - start)));
    if (item.empty()) Misuse(option + ": an empty name in the list '" + list + "'");
    items.push_back(item);
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

void SetGenotypes(const std::string& value, CrossChoices& choices) {
  const std::vector<std::string> codes = SplitList("--genotypes", value);
  if (codes.size() != 2 || codes[0] == codes[1])
    Misuse("--genotypes takes two different codes, the one for genotype 1 and the one for genotype 3, as A,H");
  choices.code1 = codes[0];
  choices.code3 = codes[1];
}

void CheckCodes(const CrossChoices& choices) {
  for (const auto& code : {choices.code1, choices.code3}) {
    if (std::find(choices.missing.begin(), choices.missing.end(), code) != choices.missing.end())
      Misuse("'" + code + "' is a genotype code and a missing code at once");
    if (!IsFieldValue(code))
      Misuse("--genotypes: a code holds a tab or a line end, which the folder's manifest cannot hold");
  }
}

// A distance in cM, 0 or more.
double Near(const std::string& value) {
  Number number;
  if (ParseNumber(value, number) != NumberStatus::Ok || number.value < 0.0)
    Misuse("--near takes a distance in cM, 0 or more, as 0.01: '" + value + "'");
  return number.value;
}

ColocatedAction Colocated(const std::string& value) {
  if (value == "merge") return ColocatedAction::Merge;
  if (value == "best") return ColocatedAction::Best;
  return ColocatedAction::Warn;
}

// An option given with an empty value ("--trait=") is refused rather than taken as absent.
CLI::Validator NotEmpty() {
  return CLI::Validator([](std::string& value) { return value.empty() ? std::string("needs a value") : std::string(); },
                        "", "not empty");
}

}  // namespace

void AddImportOptions(CLI::App& app, ImportArguments& arguments) {
  app.add_option("csv", arguments.csv, "the CSV file")->check(NotEmpty());
  app.add_option("--trait", arguments.trait, "phenotype to analyse")->check(NotEmpty());
  app.add_option("--chr", arguments.chromosomes, "chromosomes to take")->check(NotEmpty());
  app.add_option("--genotypes", arguments.genotypes, "genotype codes for 1 and 3")->check(NotEmpty());
  app.add_option("--na", arguments.missing, "missing-value codes")->check(NotEmpty());
  app.add_option("--transform", arguments.transform, "how the trait reaches the program")
      ->check(CLI::IsMember({"none", "fixed"}));
  app.add_option("--near", arguments.near, "distance of co-located markers in cM")->check(NotEmpty());
  app.add_option("--colocated", arguments.colocated, "what becomes of co-located markers that disagree")
      ->check(CLI::IsMember({"warn", "merge", "best"}));
  app.add_option("-o", arguments.dir, "folder to write")->check(NotEmpty());
}

ImportOptions CheckedOptions(const ImportArguments& arguments) {
  if (arguments.csv.empty()) Misuse("no CSV file named");
  if (arguments.csv.size() > 1) Misuse("one CSV file only: '" + arguments.csv[0] + "' and '" + arguments.csv[1] + "'");
  ImportOptions options;
  options.csv = arguments.csv[0];
  if (!IsFieldValue(options.csv))
    Misuse("the CSV's name holds a tab or a line end, which the folder's manifest cannot hold; rename the file");
  options.dir = arguments.dir;
  if (!arguments.trait.empty()) options.choices.trait = std::string(Trimmed(arguments.trait));
  if (!arguments.chromosomes.empty()) options.choices.chromosomes = SplitList("--chr", arguments.chromosomes);
  if (!arguments.genotypes.empty()) SetGenotypes(arguments.genotypes, options.choices);
  if (!arguments.missing.empty()) options.choices.missing = SplitList("--na", arguments.missing);
  if (arguments.transform == "fixed") options.choices.transform = TraitTransform::Fixed;
  if (!arguments.near.empty()) options.choices.near = Near(arguments.near);
  options.choices.colocated = Colocated(arguments.colocated);
  CheckCodes(options.choices);
  return options;
}

std::string Usage() {
  return "usage: lodscan-import CROSS.csv [--trait NAME] [--chr LIST] [--genotypes CODE1,CODE3] [--na LIST]\n"
         "                      [--transform none|fixed] [--near D] [--colocated warn|merge|best] [-o DIR]\n"
         "Writes an analysis folder for lodscan from a cross in the common CSV layout.\n"
         "  --trait NAME          phenotype to analyse (default: the first numeric phenotype column that is not\n"
         "                        an identifier: named id, or holding 1 to n, one per individual)\n"
         "  --chr LIST            chromosomes to take, as 1,4,X (default: all)\n"
         "  --genotypes C1,C3     genotype codes for 1 and 3 (default: recognised from the file: A,H; B,H; AA,AB;\n"
         "                        BB,AB; AA,BA; BB,BA; A,B)\n"
         "  --na LIST             missing-value codes (default: -,NA; an empty cell is always missing)\n"
         "  --transform none      analyse the trait as measured (the default)\n"
         "  --transform fixed     let lodscan transform the trait as it is (values at or above 0)\n"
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
