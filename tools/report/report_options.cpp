// The command line of lodscan-report: the files to read, the picture to write, the levels and intervals.
#include "report/report_options.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/tool_error.h"

namespace lodscan::report_tool {

namespace {

// An option given with an empty value ("--chr=") is refused rather than taken as absent.
CLI::Validator NotEmpty() {
  // CLI11 takes an empty returned string as success, so only an empty value fails, with "needs a
  // value".
  return CLI::Validator([](std::string& value) { return value.empty() ? std::string("needs a value") : std::string(); },
                        "", "not empty");
}

// A whole number of pixels within [least, MAX_PAGE], or 0.
int Pixels(const std::string& text, int least) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits. "1600px", "" and a value beyond int's range all give 0, and so
  // does a number outside [least, MAX_PAGE]. The caller treats 0 as a refused value.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return 0;
  return value >= least && value <= MAX_PAGE ? value : 0;
}

std::vector<std::string> Items(const std::string& list) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    // With no comma the length is npos, which substr reads as "to the end".
    std::string item = list.substr(start, comma == std::string::npos ? comma : comma - start);
    // Only spaces are trimmed, not tabs. For an all-space item find_first_not_of gives npos and
    // this erase empties it. On the empty item find_last_not_of gives npos, npos + 1 wraps to 0,
    // and the next erase removes nothing.
    item.erase(0, item.find_first_not_of(' '));
    item.erase(item.find_last_not_of(' ') + 1);
    // Empty items are kept, so "0.1,,0.05" yields three items and the empty one goes to
    // ParseAlphaLevel like the rest.
    items.push_back(item);
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

std::vector<AlphaLevel> Alphas(const std::string& list) {
  std::vector<AlphaLevel> alphas;
  for (const std::string& item : Items(list)) {
    const std::optional<AlphaLevel> alpha = ParseAlphaLevel(item);
    if (!alpha) {
      throw toolkit::UsageError(fmt::format("--alpha {}: '{}' is not a level between 0 and 1 with at most {} decimals, "
                                            "as 0.05",
                                            list, item, ALPHA_DECIMALS));
    }
    // Duplicates are compared as parsed levels, by AlphaLevel's equality, not as text.
    if (std::find(alphas.begin(), alphas.end(), *alpha) != alphas.end())
      throw toolkit::UsageError("--alpha " + list + ": the level " + item + " is given twice");
    alphas.push_back(*alpha);
  }
  // The count is checked only after every item has parsed, so a bad item is reported before a list
  // that is too long.
  if (alphas.size() > MAX_ALPHA_LEVELS)
    throw toolkit::UsageError(fmt::format("--alpha {}: at most {} levels", list, MAX_ALPHA_LEVELS));
  // Levels are compared by cross-multiplying their fractions, with no floating-point rounding: a/b
  // comes before c/d when a*d > c*b. For example, 1/10 against 5/100 gives 100 > 50, so 0.10 comes
  // first and the list runs largest first.
  std::stable_sort(alphas.begin(), alphas.end(), [](const AlphaLevel& a, const AlphaLevel& b) {
    return a.numerator * b.denominator > b.numerator * a.denominator;
  });
  return alphas;
}

IntervalKind Kind(const std::string& name) {
  // An absent --interval arrives as an empty string and means stretch.
  if (name.empty() || name == "stretch") return IntervalKind::Stretch;
  if (name == "lodint") return IntervalKind::LodDrop;
  if (name == "bayes") return IntervalKind::Bayes;
  throw toolkit::UsageError("--interval " + name + ": give stretch, lodint or bayes");
}

double Drop(const std::string& text) {
  double drop = 0;
  // chars_format::fixed refuses exponents, and from_chars takes no leading sign.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), drop, std::chars_format::fixed);
  const size_t point = text.find('.');
  // The text may hold only digits and dots, with at most five characters after the first dot:
  // "1.5" passes, while "1.123456", "-1" and "1e1" do not. "1.2.3" passes here, but from_chars
  // stops at the second dot, so the end test below refuses it.
  const bool plain = text.find_first_not_of("0123456789.") == std::string::npos &&
                     (point == std::string::npos || text.size() - point - 1 <= 5);
  // !(drop > 0) refuses 0, and MAX_DROP caps the value from above.
  if (text.empty() || !plain || error != std::errc() || end != text.data() + text.size() || !(drop > 0) ||
      drop > MAX_DROP)
    throw toolkit::UsageError(fmt::format("--drop {}: give a LOD above 0 and at most {}, with at most five decimals, "
                                          "as 1.5",
                                          text, MAX_DROP));
  return drop;
}

}  // namespace

void AddReportOptions(CLI::App& app, ReportOptions& options) {
  // Each value is taken as text and parsed later by ParsePageSize and ParseReportChoices. NotEmpty
  // only refuses an empty value at parse time.
  app.add_option("-o", options.picture, "the picture's name");
  app.add_option("--size", options.size, "the picture's size");
  app.add_option("--tsv", options.tsv, "the folder of the tables");
  app.add_option("--chr", options.chromosomes, "the chromosomes to show")->check(NotEmpty());
  app.add_option("--alpha", options.alpha, "the threshold levels")->check(NotEmpty());
  app.add_option("--interval", options.interval, "the interval of a peak")->check(NotEmpty());
  app.add_option("--drop", options.drop, "the LOD drop of an interval")->check(NotEmpty());
  app.add_option("--trait", options.trait, "one trait of a run of many")->check(NotEmpty());
  app.add_option("--trait-positions", options.traitPositions, "the traits' own positions")->check(NotEmpty());
  // expected(1, -1) lets --pool take one or more names.
  app.add_option("--pool", options.pool, "runs whose permutation maxima are pooled")->expected(1, -1);
  // The positional names go to files; ResolveInputs refuses more than two.
  app.add_option("files", options.files, "RESULTFILE [DATAFILE]");
}

PageSize ParsePageSize(const std::string& text, double heightShare) {
  // With no x, substr(0, npos) below is the whole text, taken as a width alone.
  const size_t x = text.find_first_of("xX");
  const int width = Pixels(text.substr(0, x), MIN_PAGE_WIDTH);
  // A width alone gives a height of width times heightShare, truncated and raised to at least
  // MIN_PAGE_HEIGHT: "1600" gives 768, and "480" gives 230, raised to 300. A refused width still
  // gets 300 here, but its 0 fails below.
  const int height = x == std::string::npos ? std::max(MIN_PAGE_HEIGHT, static_cast<int>(width * heightShare))
                                            : Pixels(text.substr(x + 1), MIN_PAGE_HEIGHT);
  // A 0 in either dimension means Pixels refused it. "1600x" fails through its empty height.
  if (width == 0 || height == 0) {
    throw toolkit::UsageError(fmt::format(
        "--size {}: give WIDTHxHEIGHT or WIDTH in pixels, a width of {} to {}, a height of {} to {}", text,
        MIN_PAGE_WIDTH, MAX_PAGE, MIN_PAGE_HEIGHT, MAX_PAGE));
  }
  return PageSize{static_cast<double>(width), static_cast<double>(height)};
}

ReportChoices ParseReportChoices(const ReportOptions& options) {
  ReportChoices choices;
  // With no --alpha the levels stay as ReportChoices holds them.
  if (!options.alpha.empty()) choices.alphas = Alphas(options.alpha);
  // --interval is parsed before --drop, so a bad interval name is reported first.
  choices.interval.kind = Kind(options.interval);
  if (!options.drop.empty()) {
    // The check is made here, not in Drop, because only the kind tells whether a drop applies.
    if (choices.interval.kind == IntervalKind::Bayes)
      throw toolkit::UsageError("--drop is the LOD drop of --interval stretch or lodint; a Bayes interval has none");
    choices.interval.drop = Drop(options.drop);
  }
  return choices;
}

std::string ReportUsage() {
  return "Usage: lodscan-report [-o FILE.svg|.png|.pdf] [--size WxH] [--tsv DIR]\n"
         "       [--chr LIST] [--alpha LIST] [--interval stretch|lodint|bayes] [--drop D]\n"
         "       [--trait NAME] [--trait-positions FILE] [RESULTFILE [DATAFILE]]\n"
         "       [--pool RESULTFILE...]\n"
         "\n"
         "Summarises a lodscan run and draws its LOD profile.\n"
         "\n"
         "Without file names it reads lodscan.par in the current folder, as lodscan does,\n"
         "for the data file (the marker map) and the result file. RESULTFILE and DATAFILE\n"
         "name them instead; without a data file the picture has no marker rug. It also\n"
         "reads the run record beside the result file (NAME.run.tsv, written by lodscan)\n"
         "and the folder's analysis.tsv (written by lodscan-import) when they are there.\n"
         "\n"
         "The summary (on the console) gives the LOD thresholds at the --alpha levels from\n"
         "the permutation lines of the result file (genome-wide, or over the chosen\n"
         "chromosomes when the folder holds a subset of the genome; provisional when the\n"
         "run stopped before its last permutation), and for each scanned group its peak,\n"
         "the marker there, its interval and p-value. With fixed genes the LODs are those\n"
         "of a gene at the position given the fixed genes. --pool adds the permutation\n"
         "maxima of other finished runs of the same inputs and options whose draws do not\n"
         "overlap (lodscan --seed), refusing the others by name.\n"
         "\n"
         "The picture's title is the trait's name from the data file's title line (as\n"
         "lodscan-import writes it), else that line, else the result file's name. Peaks\n"
         "above the lowest threshold (every group's peak without one) are labelled with\n"
         "their LOD, position and nearest marker (named from markers.tsv beside the data\n"
         "file when there is one); the interval of a peak with p <= 0.05 is shaded.\n"
         "\n"
         "  -o FILE      the picture: FILE.svg, FILE.png or FILE.pdf, the format by its\n"
         "               extension (default: the result file's name with .svg)\n"
         "  --size WxH   the picture's size in pixels (PDF: points), as 1600x700, or a\n"
         "               width alone, as 1600 (height 0.48 of it); default 2126x1020\n"
         "               (180 mm wide at 300 dpi, which the PNG carries)\n"
         "  --tsv DIR    also write the tables profile.tsv, peaks.tsv, thresholds.tsv and\n"
         "               permutations.tsv (tab-separated, a header line) into DIR, made\n"
         "               when missing\n"
         "  --chr LIST   show only these chromosomes, as 1,4,X: the CSV's names from\n"
         "               analysis.tsv, else the data file's labels; thresholds and\n"
         "               p-values stay those of the whole run\n"
         "  --alpha LIST the threshold levels, as 0.10,0.05,0.01 (the default)\n"
         "  --interval K the interval of a peak: stretch (default: out to the first\n"
         "               position D below the peak on either side), lodint (R/qtl's\n"
         "               lodint: the outermost positions within D of the peak, and one\n"
         "               beyond) or bayes (R/qtl's 95% Bayes credible interval)\n"
         "  --drop D     the LOD drop of stretch and lodint; default 1.5\n"
         "\n"
         "A run of many traits (lodscan --traits: its run record has a 'traits' row, or\n"
         "without a record NAME.peaks.tsv lies beside the result file's name) is reported\n"
         "as a study: each trait's thresholds from its own permutation maxima\n"
         "(NAME.maxima.tsv), the peaks at or above their trait's 5% threshold, and a map\n"
         "of them (default size 2126x2126): a point for each peak at its position, against\n"
         "its trait; --tsv writes study_peaks.tsv and study_thresholds.tsv.\n"
         "  --trait NAME the profile of one trait of the study (by its name or data file\n"
         "               column), from NAME.trait-T.res that lodscan --profiles writes,\n"
         "               reported as a run of its own\n"
         "  --trait-positions FILE\n"
         "               the traits' own positions (a tab-separated table with a header:\n"
         "               trait, chromosome, cM): the map shows each peak against its\n"
         "               trait's position, cis peaks on the diagonal\n"
         "  -h, --help   this text\n"
         "  --version    the version\n"
         "Long options take their value as \"--size 1600x700\" or \"--size=1600x700\".\n"
         "\"--\" ends the options: the names after it are file names.\n"
         "\n"
         "Exit status: 0 done, 1 a file that cannot be read or written, 2 a wrong command line.\n";
}

}  // namespace lodscan::report_tool
