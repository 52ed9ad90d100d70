// The command line of lodscan-report: file names, the picture's name, --help and --version.
#include "command_line.h"

namespace lodscan::report_tool {

namespace {

constexpr char VERSION[] = "1.0";
constexpr size_t MAX_FILES = 2;

// The first name goes to resultFile and the second to dataFile; a third is a UsageError. The
// counter lives with the caller, so the order of names on the line decides which is which.
void TakeFile(CommandLine& cl, const std::string& name, size_t& files) {
  if (name.empty()) throw UsageError("an empty file name");
  if (files == MAX_FILES) throw UsageError("too many file names: '" + name + "'");
  (files++ == 0 ? cl.resultFile : cl.dataFile) = name;
}

// The index moves past FILE so the loop does not take it as a file name. The next argument is
// taken as it is, even when it begins with '-'; a missing or empty one is an error.
void TakePicture(CommandLine& cl, const std::vector<std::string>& args, size_t& i) {
  if (i + 1 >= args.size() || args[i + 1].empty()) throw UsageError("-o needs the name of the picture");
  if (!cl.picture.empty()) throw UsageError("-o given twice");
  cl.picture = args[++i];
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  size_t files = 0;
  bool options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // --help and --version return at once and drop what was parsed before them; arguments after
    // them are never checked. A wrong argument earlier on the line still throws first.
    if (options && a == "--help") return CommandLine{CommandLine::Action::Help, "", "", ""};
    if (options && a == "--version") return CommandLine{CommandLine::Action::Version, "", "", ""};
    // After "--" every argument, "-o" and "--help" included, is a file name.
    if (options && a == "--") {
      options = false;
    } else if (options && a == "-o") {
      TakePicture(cl, args, i);
    } else if (options && a.size() > 1 && a[0] == '-') {
      throw UsageError("unknown option '" + a + "'");
    } else {
      TakeFile(cl, a, files);
    }
  }
  return cl;
}

std::string UsageText() {
  return "Usage: lodscan-report [-o FILE.svg] [RESULTFILE [DATAFILE]]\n"
         "\n"
         "Summarises a finished lodscan run and draws its LOD profile.\n"
         "\n"
         "Without file names it reads lodscan.par in the current folder, as lodscan does,\n"
         "for the data file (the marker map) and the result file. RESULTFILE and DATAFILE\n"
         "name them instead; without a data file the picture has no marker ticks.\n"
         "\n"
         "The summary (on the console) gives the genome-wide LOD thresholds at 10%, 5% and\n"
         "1% from the permutation lines of the result file, and for each scanned group its\n"
         "peak, the marker at or before it, its 1.5-LOD support interval and p-value.\n"
         "\n"
         "  -o FILE.svg  the picture's name (default: the result file's name with .svg)\n"
         "  --help       this text\n"
         "  --version    the version\n"
         "\n"
         "Exit status: 0 done, 1 a file that cannot be read or written, 2 a wrong command line.\n";
}

std::string VersionText() { return std::string("lodscan-report ") + VERSION + "\n"; }

}  // namespace lodscan::report_tool
