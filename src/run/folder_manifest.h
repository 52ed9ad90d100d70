// What lodscan takes from the folder manifest analysis.tsv: the population, and the analysed trait's scale.
#pragma once

#include <optional>
#include <string>

#include "core/field_table.h"
#include "core/run_inputs.h"
#include "input/input_session.h"

namespace lodscan {

// Reads the folder manifest `manifest` (analysis.tsv beside the control file) into the
// inputs: its `cross` row sets in.cross and in.crossNamed; the analysed trait's rows
// (index ITRAIT: `trait_scale`, `trait_transform` or the folder's `transform`, and
// `trait_unit`) set in.traitScale. No manifest, or none of these rows: a backcross, and
// effects on the analysed scale, as for a folder made by hand. Its `covariate` c and
// `covariate_parameter` c rows set the covariates (in.NCOVAR, COVCOL, COVPAR, their names);
// a covariate that is not another trait column of the data file, or whose coefficient is not
// a parameter of the file beyond the ninth (or is another covariate's), stops the run. A manifest that is not a
// field table is not used, with a warning on standard error. A cross other than bc, dh,
// riself and risib, or a trait_scale that is not a number above 0, stops the run with a
// message naming the file, the line and the value. Returns the manifest's rows when it was used.
std::optional<FieldTable> ReadFolderManifest(InputSession& session, RunInputs& in, const std::string& manifest);

// Sets in.traitScale from the manifest's rows of trait column ITRAIT (as above; the
// analysed scale when it has none): a run of several traits reads each trait's so.
void ReadTraitScale(Output& out, const std::string& manifest, const FieldTable& table, RunInputs& in);

}  // namespace lodscan
