// The command line of lodscan-report: the files to read and the picture to write.
#include "report/report_options.h"

namespace lodscan::report_tool {

void AddReportOptions(CLI::App& app, ReportOptions& options) {
  app.add_option("-o", options.picture, "the picture's name");
  app.add_option("files", options.files, "RESULTFILE [DATAFILE]");
}

std::string ReportUsage() {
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
         "  -h, --help   this text\n"
         "  --version    the version\n"
         "\"--\" ends the options: the names after it are file names.\n"
         "\n"
         "Exit status: 0 done, 1 a file that cannot be read or written, 2 a wrong command line.\n";
}

}  // namespace lodscan::report_tool
