// lodscan-import: writes a ready analysis folder for lodscan from a cross in the common CSV layout.
#include <iostream>
#include <string>
#include <vector>

#include "import/import_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return lodscan::import::RunImport(args, std::cout, std::cerr);
}
