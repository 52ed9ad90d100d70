// The command line of lodscan-report: the files to read and the picture to write.
#include "report/report_options.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "common/tool_error.h"

namespace lodscan::report_tool {

void AddReportOptions(CLI::App& app, ReportOptions& options) {
  app.add_option("-o", options.picture, "the picture's name");
  app.add_option("--size", options.size, "the picture's size");
  app.add_option("--tsv", options.tsv, "the folder of the tables");
  app.add_option("files", options.files, "RESULTFILE [DATAFILE]");
}

namespace {

// A whole number of pixels within [least, MAX_PAGE], or 0.
int Pixels(const std::string& text, int least) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return 0;
  return value >= least && value <= MAX_PAGE ? value : 0;
}

}  // namespace

PageSize ParsePageSize(const std::string& text) {
  const size_t x = text.find_first_of("xX");
  const int width = Pixels(text.substr(0, x), MIN_PAGE_WIDTH);
  const int height = x == std::string::npos ? std::max(MIN_PAGE_HEIGHT, static_cast<int>(width * 0.48))
                                            : Pixels(text.substr(x + 1), MIN_PAGE_HEIGHT);
  if (width == 0 || height == 0) {
    throw toolkit::UsageError(fmt::format(
        "--size {}: give WIDTHxHEIGHT or WIDTH in pixels, a width of {} to {}, a height of {} to {}", text,
        MIN_PAGE_WIDTH, MAX_PAGE, MIN_PAGE_HEIGHT, MAX_PAGE));
  }
  return PageSize{static_cast<double>(width), static_cast<double>(height)};
}

std::string ReportUsage() {
  return "Usage: lodscan-report [-o FILE.svg|.png|.pdf] [--size WxH] [--tsv DIR] [RESULTFILE [DATAFILE]]\n"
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
         "The picture's title is the trait's name from the data file's title line (as\n"
         "lodscan-import writes it), else that line, else the result file's name. Peaks\n"
         "above the 10% threshold (every group's peak without permutations) are labelled\n"
         "with their LOD, position and nearest marker (named from markers.tsv beside the\n"
         "data file when there is one) and their 1.5-LOD support interval is shaded.\n"
         "\n"
         "  -o FILE      the picture: FILE.svg, FILE.png or FILE.pdf, the format by its\n"
         "               extension (default: the result file's name with .svg)\n"
         "  --size WxH   the picture's size in pixels (PDF: points), as 1600x700, or a\n"
         "               width alone, as 1600 (height 0.48 of it); default 1000x480\n"
         "  --tsv DIR    also write the tables profile.tsv, peaks.tsv and permutations.tsv\n"
         "               (tab-separated, a header line) into DIR, made when missing\n"
         "  -h, --help   this text\n"
         "  --version    the version\n"
         "Long options take their value as \"--size 1600x700\" or \"--size=1600x700\".\n"
         "\"--\" ends the options: the names after it are file names.\n"
         "\n"
         "Exit status: 0 done, 1 a file that cannot be read or written, 2 a wrong command line.\n";
}

}  // namespace lodscan::report_tool
