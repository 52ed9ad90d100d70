// Reading the command line: one CSV file and a few options, each with a value.
#include "import/import_options.h"

#include <algorithm>

#include "import/import_error.h"
#include "import/number_text.h"

namespace lodscan::import {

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

void Apply(const std::string& name, const std::string& value, ImportOptions& options) {
  if (value.empty()) Misuse(name + " needs a value");
  if (name == "--trait")
    options.choices.trait = std::string(Trimmed(value));
  else if (name == "--chr")
    options.choices.chromosomes = SplitList(name, value);
  else if (name == "--genotypes")
    SetGenotypes(value, options.choices);
  else if (name == "--na")
    options.choices.missing = SplitList(name, value);
  else if (name == "-o")
    options.dir = value;
  else
    Misuse("unknown option " + name);
}

void CheckCodes(const CrossChoices& choices) {
  for (const auto& code : {choices.code1, choices.code3}) {
    if (std::find(choices.missing.begin(), choices.missing.end(), code) != choices.missing.end())
      Misuse("'" + code + "' is a genotype code and a missing code at once");
  }
}

}  // namespace

ImportOptions ParseOptions(const std::vector<std::string>& args) {
  ImportOptions options;
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (a == "-h" || a == "--help") {
      options.help = true;
      return options;
    }
    if (a.size() > 1 && a[0] == '-') {
      const size_t equals = a.find('=');
      if (a.rfind("--", 0) == 0 && equals != std::string::npos) {
        Apply(a.substr(0, equals), a.substr(equals + 1), options);
      } else {
        if (k + 1 == args.size()) Misuse(a + " needs a value");
        Apply(a, args[++k], options);
      }
    } else if (options.csv.empty()) {
      options.csv = a;
    } else {
      Misuse("one CSV file only: '" + options.csv + "' and '" + a + "'");
    }
  }
  if (options.csv.empty()) Misuse("no CSV file named");
  CheckCodes(options.choices);
  return options;
}

std::string Usage() {
  return "usage: lodscan-import CROSS.csv [--trait NAME] [--chr LIST] [--genotypes CODE1,CODE3] [--na LIST] [-o DIR]\n"
         "Writes an analysis folder for lodscan from a cross in the common CSV layout.\n"
         "  --trait NAME          phenotype to analyse (default: the first phenotype column)\n"
         "  --chr LIST            chromosomes to take, as 1,4,X (default: all)\n"
         "  --genotypes C1,C3     genotype codes for 1 and 3 (default: A,H; A,B for a backcross to the other parent)\n"
         "  --na LIST             missing-value codes (default: -,NA; an empty cell is always missing)\n"
         "  -o DIR                folder to write (default: the CSV's name without extension); it must not exist\n";
}

}  // namespace lodscan::import
