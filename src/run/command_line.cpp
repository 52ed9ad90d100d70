// The command line of lodscan: options that answer the questions, --fix, --grid, --quiet, --help, --version.
#include "run/command_line.h"

#include <CLI/CLI.hpp>

#include <cmath>

#include "input/numeric_field.h"
#include "permute/shuffle.h"
#include "run/trait_list.h"

#ifndef LODSCAN_VERSION
// Turns the program's arguments into a CommandLine. Declare lists the options on a CLI11 app, and
// Arrange reorders the raw arguments: options come first with their values joined by '=', and file
// names follow '--'. CLI11 fills Values with raw texts, and each given option's text is then read
// by its own reader, such as StepValue or FixValue, before CheckCombination refuses options that
// cannot go together. Every refusal throws CommandLineError. --help and --version return their
// action before any value is read.
#define LODSCAN_VERSION "unknown"
#endif

namespace lodscan {

namespace {

// Given to CLI11 as the app's description in both ParseCommandLine and HelpText, so it heads the
// help text.
constexpr char DESCRIPTION[] =
    "lodscan maps quantitative trait loci in a cross with two genotypes per marker.\n"
    "\n"
    "It reads three files: the control file lodscan.par in the current folder, and the\n"
    "data file (marker map, trait values, genotypes) and the parameter file (the model's\n"
    "parameters) that it names. Line 13 of lodscan.par names the result file. A file name\n"
    "left blank in lodscan.par is taken from FILE arguments in order, else asked for.\n"
    "\n"
    "It asks two questions at the console, answered on standard input or by the options:\n"
    "the scan step in cM, and (without fixed genes) the number of permutations (0: none).\n"
    "Beside the result file it writes the run record NAME.run.tsv: what the run was made\n"
    "from (checksums of the three files, step, grid, permutations, fixed genes), and\n"
    "'complete' once the run has ended normally; and after the scan NAME.effects.tsv:\n"
    "each group's peak with the genotype effect, its standard error and the share of\n"
    "variance explained. The folder manifest analysis.tsv (from lodscan-import), when\n"
    "there is one, gives the population (cross bc, dh, riself, risib) and the trait's\n"
    "scale for the effects.\n"
    "\n"
    "With --traits LIST it analyses every listed trait of the data file in one run, each\n"
    "as its own run of that trait would, and writes NAME.peaks.tsv (each trait's peaks\n"
    "at or above --min-lod with their 1.5-LOD intervals), NAME.maxima.tsv (each trait's\n"
    "permutation maxima) and, with --profiles, each trait's NAME.trait-T.res.\n";

// Set only in HelpText, so it appears after the option list of the help text.
constexpr char FOOTER[] =
    "Environment:\n"
    "  LODSCAN_THREADS     threads that fit side by side (default: every hardware thread)\n"
    "  LODSCAN_EXACT=1     every likelihood made exactly (slower, the same output)\n"
    "  LODSCAN_CHECK_FAST=1  every fast likelihood checked against the exact one\n"
    "\n"
    "Exit status: 0 the run finished, 1 it ended early (a refused input, a read, write\n"
    "or floating-point error), 2 a wrong command line (or a --fix the files refuse).\n"
    "\n"
    "Companions:\n"
    "  lodscan-import  makes an analysis folder for lodscan from a CSV file\n"
    "  lodscan-report  summarises a finished run and draws its LOD profile\n"
    "\n"
    "The user guide, user-guide.md, tells the files, the questions and every message; it\n"
    "is installed in share/doc/lodscan/ under the installation's prefix (docs/ in the\n"
    "source).\n";

// Raw option texts as CLI11 stores them. Numbers are read afterwards by the readers below, so a
// bad value gets this program's own message rather than CLI11's.
struct Values {
  std::string step;
  std::string permutations;
  std::vector<std::string> fix;
  std::string grid;
  std::string traits;
  std::string minLod;
  bool profiles = false;
  bool quiet = false;
  std::string part;
  bool merge = false;
  bool resume = false;
  std::string seed;
  bool version = false;
  // The FILE arguments, in the order given.
  std::vector<std::string> names;
};

void Declare(CLI::App& app, Values& v) {
  // Only the long name is set, so there is no short -h.
  app.set_help_flag("--help", "this text");
  app.add_option("--step", v.step, "answers the step question: the scan step in cM")->type_name("S");
  app.add_option("--permutations", v.permutations, "answers the permutation question: their number")
      ->type_name("N");
  // expected(1) with TakeAll makes each --fix take one value and keeps every occurrence in order.
  // The count limit is checked later in CheckCombination.
  app.add_option("--fix", v.fix,
                 "a gene fixed at cM on chromosome LABEL (its name\n"
                 "in analysis.tsv, else its data file label), for\n"
                 "lines 15-17 of lodscan.par; once or twice")
      ->type_name("LABEL@cM")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--grid", v.grid, "every marker's position scanned beside the steps")
      ->type_name("markers");
  app.add_option("--traits", v.traits,
                 "the traits analysed in one run: all, 1-1000,\n"
                 "3,7,9 or 1-5,9 (data file columns); writes\n"
                 "NAME.peaks.tsv (and NAME.maxima.tsv)")
      ->type_name("LIST");
  app.add_option("--min-lod", v.minLod, "with --traits: the least peak LOD in NAME.peaks.tsv\n(default 3)")
      ->type_name("L");
  app.add_flag("--profiles", v.profiles, "with --traits: each trait's result file NAME.trait-T.res");
  app.add_flag("--quiet", v.quiet, "no position or permutation lines on the console");
  app.add_option("--part", v.part,
                 "makes slice K of N of the permutations into\n"
                 "NAME.part-K-of-N (needs --step and --permutations)")
      ->type_name("K/N");
  app.add_flag("--merge", v.merge,
               "writes the run's files from its parts\n"
               "NAME.part-K-of-N (with the run's options)");
  app.add_flag("--resume", v.resume,
               "continues a stopped run from its run record and\n"
               "result file (with the run's options)");
  app.add_option("--seed", v.seed,
                 "permutations from draw S x 10^8 of the stream\n"
                 "(1 to 20), apart from every other seed's")
      ->type_name("S");
  app.add_flag("--version", v.version, "the version");
  app.add_option("FILE", v.names, "names for the blank file names of lodscan.par")->type_name("");
}

// The option named by an argument "--name" or "--name=value"; an unknown name is refused.
const CLI::Option& OptionOf(CLI::App& app, const std::string& arg) {
  // The name ends at the first '=', so '--step=5' looks up '--step'.
  const std::string name = arg.substr(0, arg.find('='));
  const CLI::Option* option = app.get_option_no_throw(name);
  // An unknown name is refused here, before CLI11 sees the arguments.
  if (option == nullptr) throw CommandLineError("unknown option " + name);
  return *option;
}

// The arguments as CLI11 takes them: the options first (an option's value joined to it with
// "="), then "--" and the file names, so that a name may begin with "-".
std::vector<std::string> Arrange(CLI::App& app, const std::vector<std::string>& args) {
  // CLI11 takes the first entry as the program name.
  std::vector<std::string> options{"lodscan"};
  std::vector<std::string> names;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Any argument not starting with '--' is a file name, including one like '-5'. After a bare
    // '--', every argument is a name.
    if (optionsEnded || a.rfind("--", 0) != 0) {
      names.push_back(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a.find('=') == std::string::npos && OptionOf(app, a).get_expected_min() > 0) {
      // A value-taking option as the last argument has nothing to take.
      if (i + 1 == args.size()) throw CommandLineError(a + " needs a value");
      options.push_back(a + "=" + args[++i]);
    } else {
      // Called only to refuse an unknown name. Flags and '--name=value' pass through unchanged.
      OptionOf(app, a);
      options.push_back(a);
    }
  }
  // After this '--', CLI11 takes every later entry as FILE, so a name that began with '-' is not
  // read as an option.
  options.emplace_back("--");
  options.insert(options.end(), names.begin(), names.end());
  return options;
}

// The option's value read by the rules of the console answer it stands for.
double StepValue(const std::string& text) {
  double value = 0.0;
  // An empty text is refused before the field reader sees it.
  if (text.empty() || ParseRealField(text.data(), text.size(), false, 0, 0, value) != FieldStatus::Ok) {
    throw CommandLineError("--step " + text + ": the step must be a number (in cM)");
  }
  // Zero passes; only a negative step is refused.
  if (value < 0.0) throw CommandLineError("--step " + text + ": the step must not be negative");
  return value;
}

int32_t PermutationsValue(const std::string& text) {
  int64_t value = 0;
  if (text.empty() || ParseIntegerField(text.data(), text.size(), false, INT4_LIMIT, value) != FieldStatus::Ok) {
    throw CommandLineError("--permutations " + text + ": the number of permutations must be a whole number");
  }
  // Zero passes and means no permutations.
  if (value < 0) throw CommandLineError("--permutations " + text + ": the number of permutations must not be negative");
  return static_cast<int32_t>(value);
}

// LABEL@cM: the label before the last '@', the position after it read as a step is.
FixedGeneOption FixValue(const std::string& text) {
  // The last '@' splits the text, so a label may itself hold '@': 'a@b@12' gives label 'a@b' and
  // position 12. '@12', with nothing before the '@', is refused.
  const std::size_t at = text.rfind('@');
  if (at == std::string::npos || at == 0) {
    throw CommandLineError("--fix " + text + ": a fixed gene is given as LABEL@cM, for example 4@29.5");
  }
  // The first member keeps the whole argument text as given, beside the label and the position.
  FixedGeneOption fix{text, text.substr(0, at), 0.0};
  const std::string position = text.substr(at + 1);
  if (position.empty() ||
      ParseRealField(position.data(), position.size(), false, 0, 0, fix.position) != FieldStatus::Ok) {
    throw CommandLineError("--fix " + text + ": the position after '@' must be a number (in cM)");
  }
  return fix;
}

// K/N with 1 <= K <= N.
PartOption PartValue(const std::string& text) {
  // Only the first '/' splits: '2/8' gives K 2 and N 8. '0/4' and '5/4' fail the range checks
  // below.
  const std::size_t slash = text.find('/');
  const auto whole = [](const std::string& t, int64_t& value) {
    return !t.empty() && ParseIntegerField(t.data(), t.size(), false, INT4_LIMIT, value) == FieldStatus::Ok;
  };
  PartOption part;
  // The conditions run left to right, so N is read only once K has been read as a whole number.
  if (slash == std::string::npos || !whole(text.substr(0, slash), part.k) || !whole(text.substr(slash + 1), part.n) ||
      part.n < 1 || part.k < 1 || part.k > part.n) {
    throw CommandLineError("--part " + text + ": a part is given as K/N with 1 <= K <= N, for example 2/8");
  }
  return part;
}

int32_t SeedValue(const std::string& text) {
  int64_t value = 0;
  // The range 1 to MAX_SEED is checked in the same condition as the parse, so both faults give one
  // message.
  if (text.empty() || ParseIntegerField(text.data(), text.size(), false, INT4_LIMIT, value) != FieldStatus::Ok ||
      value < 1 || value > MAX_SEED) {
    throw CommandLineError("--seed " + text + ": the seed is a whole number from 1 to " + std::to_string(MAX_SEED));
  }
  return static_cast<int32_t>(value);
}

double MinLodValue(const std::string& text) {
  double value = 0.0;
  // Unlike the step, any finite value passes, negative ones too. Only infinity and NaN are
  // refused.
  if (text.empty() || ParseRealField(text.data(), text.size(), false, 0, 0, value) != FieldStatus::Ok ||
      !std::isfinite(value)) {
    throw CommandLineError("--min-lod " + text + ": the least LOD must be a number");
  }
  return value;
}

ScanGrid GridValue(const std::string& text) {
  // The match is exact and case-sensitive.
  if (text == "markers") return ScanGrid::Markers;
  if (text == "default") return ScanGrid::Default;
  throw CommandLineError("--grid " + text + ": the grid is 'markers' (or 'default')");
}

// What the options ask together: at most two fixed genes, and no permutation test with them.
void CheckCombination(const RunOptions& options) {
  // The count is checked once every --fix has been read, so the extra ones are refused here rather
  // than by CLI11.
  if (options.fix.size() > static_cast<std::size_t>(MAX_FIX)) {
    throw CommandLineError("--fix is given " + std::to_string(options.fix.size()) +
                           " times: at most two genes can be fixed");
  }
  // --permutations 0 with --fix passes, and so does leaving --permutations out.
  if (!options.fix.empty() && options.permutations && *options.permutations > 0) {
    throw CommandLineError("--permutations " + std::to_string(*options.permutations) +
                           " with --fix: there is no permutation test with fixed genes (their LODs are "
                           "conditional on them); give --permutations 0 or leave it out");
  }
  // --part, --merge and --resume exclude one another.
  const int ways = (options.part ? 1 : 0) + (options.merge ? 1 : 0) + (options.resume ? 1 : 0);
  if (ways > 1) throw CommandLineError("--part, --merge and --resume are given together: give one of them");
  // With one of the three, both answers must be given. With none of them, either answer may be
  // missing.
  if (ways == 1 && (!options.step || !options.permutations)) {
    const char* way = options.part ? "--part" : options.merge ? "--merge" : "--resume";
    throw CommandLineError(std::string(way) + " needs the answers on the command line: give --step and --permutations");
  }
  if (ways == 1 && options.traits) {
    const char* way = options.part ? "--part" : options.merge ? "--merge" : "--resume";
    throw CommandLineError(std::string(way) + " splits or continues a run of one trait; a run of several traits (--traits) "
                           "is made whole in one process");
  }
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  // A fresh app is declared here and in HelpText; only HelpText adds the footer.
  CLI::App app(DESCRIPTION, "lodscan");
  Values v;
  Declare(app, v);
  const std::vector<std::string> arranged = Arrange(app, args);
  std::vector<const char*> argv;
  for (const std::string& a : arranged) argv.push_back(a.c_str());
  CommandLine cl;
  try {
    // CLI11 signals --help by throwing CallForHelp, so help wins over every other option.
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    cl.action = CommandLine::Action::Help;
    return cl;
  } catch (const CLI::ParseError& e) {
    // Any CLI11 parse failure is passed on with CLI11's own message.
    throw CommandLineError(e.what());
  }
  // --version wins over every option except --help, and the other values are then neither read nor
  // checked.
  if (v.version) {
    cl.action = CommandLine::Action::Version;
    return cl;
  }
  // Only options actually given are read. A missing one leaves its optional empty.
  if (app.count("--step") > 0) cl.options.step = StepValue(v.step);
  if (app.count("--permutations") > 0) cl.options.permutations = PermutationsValue(v.permutations);
  for (const std::string& fix : v.fix) cl.options.fix.push_back(FixValue(fix));
  if (app.count("--grid") > 0) cl.options.grid = GridValue(v.grid);
  if (app.count("--part") > 0) cl.options.part = PartValue(v.part);
  if (app.count("--seed") > 0) cl.options.seed = SeedValue(v.seed);
  cl.options.merge = v.merge;
  cl.options.resume = v.resume;
  if (app.count("--traits") > 0) {
    // A non-empty text from TraitListFault names the fault and is added to the message.
    if (const std::string fault = TraitListFault(v.traits); !fault.empty()) {
      throw CommandLineError("--traits " + v.traits + ": " + fault);
    }
    cl.options.traits = v.traits;
  }
  if (app.count("--min-lod") > 0) cl.options.minLod = MinLodValue(v.minLod);
  cl.options.profiles = v.profiles;
  // This check comes after the values are read, so '--min-lod x' without --traits reports the bad
  // number first. When both are given, --profiles is named.
  if (!cl.options.traits && (app.count("--min-lod") > 0 || v.profiles)) {
    throw CommandLineError(std::string(v.profiles ? "--profiles" : "--min-lod") +
                           " belongs to a run of several traits: give --traits LIST too");
  }
  // CheckCombination runs only once every value has been read.
  CheckCombination(cl.options);
  // --quiet and the file names are never refused.
  cl.options.quiet = v.quiet;
  cl.options.names = v.names;
  return cl;
}

// The help is built from its own app, so it needs no arguments.
std::string HelpText() {
  CLI::App app(DESCRIPTION, "lodscan");
  Values v;
  Declare(app, v);
  app.footer(FOOTER);
  return app.help();
}

// LODSCAN_VERSION comes from the build; without it, the text is 'lodscan unknown'.
std::string VersionText() { return std::string("lodscan ") + LODSCAN_VERSION + "\n"; }

}  // namespace lodscan
