// Reading the command line: one CSV file and a few options, each with a value.
#include "import/import_options.h"

#include <algorithm>

#include "common/tool_error.h"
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
  }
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
  app.add_option("-o", arguments.dir, "folder to write")->check(NotEmpty());
}

ImportOptions CheckedOptions(const ImportArguments& arguments) {
  if (arguments.csv.empty()) Misuse("no CSV file named");
  if (arguments.csv.size() > 1) Misuse("one CSV file only: '" + arguments.csv[0] + "' and '" + arguments.csv[1] + "'");
  ImportOptions options;
  options.csv = arguments.csv[0];
  options.dir = arguments.dir;
  if (!arguments.trait.empty()) options.choices.trait = std::string(Trimmed(arguments.trait));
  if (!arguments.chromosomes.empty()) options.choices.chromosomes = SplitList("--chr", arguments.chromosomes);
  if (!arguments.genotypes.empty()) SetGenotypes(arguments.genotypes, options.choices);
  if (!arguments.missing.empty()) options.choices.missing = SplitList("--na", arguments.missing);
  if (arguments.transform == "fixed") options.choices.transform = TraitTransform::Fixed;
  CheckCodes(options.choices);
  return options;
}

std::string Usage() {
  return "usage: lodscan-import CROSS.csv [--trait NAME] [--chr LIST] [--genotypes CODE1,CODE3] [--na LIST]\n"
         "                      [--transform none|fixed] [-o DIR]\n"
         "Writes an analysis folder for lodscan from a cross in the common CSV layout.\n"
         "  --trait NAME          phenotype to analyse (default: the first phenotype column)\n"
         "  --chr LIST            chromosomes to take, as 1,4,X (default: all)\n"
         "  --genotypes C1,C3     genotype codes for 1 and 3 (default: recognised from the file: A,H; B,H; AA,AB;\n"
         "                        BB,AB; AA,BA; BB,BA; A,B)\n"
         "  --na LIST             missing-value codes (default: -,NA; an empty cell is always missing)\n"
         "  --transform none      analyse the trait as measured (the default)\n"
         "  --transform fixed     let lodscan transform the trait as it is (values at or above 0)\n"
         "  -o DIR                folder to write (default: the CSV's name without extension); it must not exist\n"
         "  -h, --help            this text\n"
         "  --version             the version\n"
         "Long options take their value as \"--trait NAME\" or \"--trait=NAME\"; \"--\" ends the options.\n"
         "Exit status: 0 done, 1 a fault of the input or the folder (nothing written), 2 a wrong command line.\n";
}

}  // namespace lodscan::import
