// The control file "lodscan.par": file names, trait to analyse and the genes to hold fixed.
#pragma once

#include "core/run_inputs.h"
#include "input/input_session.h"

namespace lodscan {

// Opens "lodscan.par" and reads its first fourteen lines into DATAFILE, PARFILE, RESFILE
// and ITRAIT. The file stays open as the session's control unit.
void ReadControlHead(InputSession& session, RunInputs& in);

// Reads line 15 into NFIX; stops the run when NFIX is not 0, 1 or 2. A run whose fixed
// genes come from the command line leaves lines 15-17 unread (NFIX stays 0 here).
void ReadFixedGeneCount(InputSession& session, RunInputs& in);

// Reads the NFIX fixed-gene lines into FIXGRP and FIXPOS, checks each group number and
// then ITRAIT, and closes the control file.
void ReadFixedGenes(InputSession& session, RunInputs& in);

}  // namespace lodscan
