// Small input files for end-to-end runs: a control file, a data file and a parameter file.
#pragma once

#include <string>
#include <vector>

namespace lodscan::test {

// The lines of a control file after its ten headings, as text: file names, trait, fixed genes.
struct ControlLines {
  std::string data = "cross.dat";
  std::string parameters = "model.prm";
  std::string result = "cross.res";
  std::string trait = " 1";
  std::string nfix = " 0";
  std::vector<std::string> fixedGenes;  // lines in (I3,F8.3)
};
std::string ControlFile(const ControlLines& control);

// The lines of a data file after its title, as text: counts, format texts, map and records.
struct DataLines {
  std::string dims = "  20   2   5   2";
  std::string labelFormat = "(5I3)";
  std::string positionFormat = "(5F8.2)";
  std::string individualFormat = "(2F8.2,5I2)";
  std::string labels = "  1  1  1  2  2";
  std::string positions = "    0.00   12.50   30.10    0.00   20.00";
  std::vector<std::string> individuals = DefaultIndividuals();

  // Twenty individuals: traits near 11 (the first tied to the genotype at marker 2),
  // codes 1 and 3 with a few missing.
  static std::vector<std::string> DefaultIndividuals();
};
std::string DataFile(const DataLines& data);

// One parameter line in (A12,2I3,I2,4E12.5).
std::string ParameterLine(const std::string& name, int link, int free, double x, double step, double gl,
                          double gr);

// Nine parameters: mean, gene 3 effect and variance free, the rest held at 0.
std::vector<std::string> DefaultParameterLines();
std::string ParameterFile(const std::vector<std::string>& lines, const std::string& count = "");

// Writes the three default files into a sandbox folder.
class Sandbox;
void WriteDefaultInputs(const Sandbox& box);
// The same with another control file.
void WriteDefaultInputs(const Sandbox& box, const ControlLines& control);

}  // namespace lodscan::test
