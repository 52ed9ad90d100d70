// lodscan-report: the summary and the LOD profile picture of a finished lodscan run.
#include <iostream>
#include <string>
#include <vector>

#include "report/report_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return lodscan::report_tool::RunReportCommand(args, std::cout, std::cerr);
}
