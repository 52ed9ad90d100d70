// The genome position of each trait (--trait-positions FILE), as of an expression trait's gene: its chromosome and cM.
#include "report/trait_positions.h"

#include "common/tool_error.h"
#include "report/tab_table.h"

namespace lodscan::report_tool {

namespace {

constexpr size_t NAME = 0, CHROMOSOME = 1, CM = 2, COLUMNS = 3;
// A trait whose gene has no place on the map (NA as its chromosome or position).
constexpr char NOT_PLACED[] = "NA";

}  // namespace

const TraitPosition* TraitPositions::Of(const std::string& trait) const {
  const auto at = byTrait.find(trait);
  return at == byTrait.end() ? nullptr : &at->second;
}

TraitPositions ReadTraitPositions(const std::string& file) {
  TabTable table(file, "the table of trait positions");
  if (table.Header().size() < COLUMNS)
    throw toolkit::ToolError(toolkit::Place{file, 1}, "the header line has " + std::to_string(table.Header().size()) +
                                                          " cells: a table of trait positions has three columns, "
                                                          "the trait's name, its chromosome and its position in cM");
  TraitPositions positions;
  positions.file = file;
  while (table.Next()) {
    const std::string name(table.Cell(NAME));
    const std::string chromosome(table.Cell(CHROMOSOME));
    if (name.empty()) table.Fail("an empty trait name");
    if (chromosome == NOT_PLACED || table.Cell(CM) == NOT_PLACED) continue;
    if (chromosome.empty()) table.Fail("trait '" + name + "' has an empty chromosome");
    const TraitPosition position{chromosome, table.Number(CM), table.Line()};
    const auto [at, added] = positions.byTrait.emplace(name, position);
    if (!added) table.Fail("trait '" + name + "' has a position already, on line " + std::to_string(at->second.line));
  }
  return positions;
}

}  // namespace lodscan::report_tool
