// Small input files for end-to-end runs: a control file, a data file and a parameter file.
#include "e2e/fixtures.h"

#include <cstdio>

#include "e2e/sandbox.h"

namespace lodscan::test {

std::string ControlFile(const ControlLines& control) {
  std::string text;
  for (int i = 1; i <= 10; ++i) text += "heading line " + std::to_string(i) + "\n";
  text += control.data + "\n" + control.parameters + "\n" + control.result + "\n" + control.trait + "\n" + control.nfix + "\n";
  for (const auto& line : control.fixedGenes) text += line + "\n";
  return text;
}

// A fixed linear congruential generator seeded with 12345 gives every run the same 20 individuals.
// For each code a draw r from 0-9 maps 0 to 0, 1-4 to 1, and 5-9 to 3. The first trait is 10.5,
// plus 0.8 when the second code is 3, plus 0.00-0.49. The second trait lies in 20.00-22.99.
std::vector<std::string> DataLines::DefaultIndividuals() {
  std::vector<std::string> rows;
  unsigned state = 12345;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7fff;
  };
  for (int i = 1; i <= 20; ++i) {
    int codes[5];
    for (int& c : codes) {
      const unsigned r = next() % 10;
      c = r == 0 ? 0 : (r < 5 ? 1 : 3);
    }
    const double t1 = 10.5 + (codes[1] == 3 ? 0.8 : 0.0) + static_cast<double>(next() % 50) / 100.0;
    const double t2 = 20.0 + static_cast<double>(next() % 300) / 100.0;
    char line[64];
    // Each row is 26 characters: two 8-wide traits, then five 2-wide codes, so the first code sits
    // at offsets 16-17.
    std::snprintf(line, sizeof line, "%8.2f%8.2f%2d%2d%2d%2d%2d", t1, t2, codes[0], codes[1], codes[2], codes[3],
                  codes[4]);
    rows.push_back(line);
  }
  return rows;
}

std::string DataFile(const DataLines& data) {
  std::string text = "test cross\n" + data.dims + "\n" + data.labelFormat + "\n" + data.positionFormat + "\n" +
                     data.individualFormat + "\n" + data.labels + "\n" + data.positions + "\n";
  for (const auto& row : data.individuals) text += row + "\n";
  return text;
}

std::string ParameterLine(const std::string& name, int link, int free, double x, double step, double gl,
                          double gr) {
  char line[128];
  // The name is padded or cut to 12 characters. It is followed by the link, a constant 0, the free
  // flag, and the start value, step and bounds, each 12 wide with five decimals.
  std::snprintf(line, sizeof line, "%-12.12s%3d%3d%2d%12.5f%12.5f%12.5f%12.5f", name.c_str(), link, 0, free, x, step,
                gl, gr);
  return line;
}

std::vector<std::string> DefaultParameterLines() {
  return {ParameterLine("MEAN", 1, 1, 0.0, 0.1, -10.0, 10.0),   ParameterLine("GENE1", 2, 0, 0.0, 0.1, -5.0, 5.0),
          ParameterLine("GENE2", 3, 0, 0.0, 0.1, -5.0, 5.0),    ParameterLine("GENE3", 4, 1, 0.0, 0.1, -5.0, 5.0),
          ParameterLine("G12", 5, 0, 0.0, 0.1, -5.0, 5.0),      ParameterLine("G23", 6, 0, 0.0, 0.1, -5.0, 5.0),
          ParameterLine("G13", 7, 0, 0.0, 0.1, -5.0, 5.0),      ParameterLine("G123", 8, 0, 0.0, 0.1, -5.0, 5.0),
          ParameterLine("VARIANCE", 9, 1, 1.0, 0.1, 0.001, 10.0)};
}

// An empty count writes the true number of lines, 3 wide. A non-empty count replaces it, so a test
// can write a count that disagrees with the lines.
std::string ParameterFile(const std::vector<std::string>& lines, const std::string& count) {
  char n[16];
  std::snprintf(n, sizeof n, "%3d", static_cast<int>(lines.size()));
  std::string text = "model\nfree: mean, gene 3, variance\nnames and columns\n";
  text += (count.empty() ? std::string(n) : count) + "\n";
  for (const auto& line : lines) text += line + "\n";
  return text;
}

void WriteDefaultInputs(const Sandbox& box) { WriteDefaultInputs(box, ControlLines{}); }

// The control file takes the given lines, while the data and parameter files are always the
// defaults under the names cross.dat and model.prm.
void WriteDefaultInputs(const Sandbox& box, const ControlLines& control) {
  box.Write("lodscan.par", ControlFile(control));
  box.Write("cross.dat", DataFile({}));
  box.Write("model.prm", ParameterFile(DefaultParameterLines()));
}

}  // namespace lodscan::test
