// The genome scan: a putative gene moved along every group that holds no fixed gene.
#pragma once

#include <cstdint>

namespace lodscan {

enum class ScanForm { Reporting, Silent };

// Fits the model at every scan position of every group without a fixed gene, keeping the
// largest log10 likelihood in LHMAX (set LHMAX = LH0 before the call). The reporting
// form writes a header per group and the position lines; the silent form writes nothing.
void GenomeScan(ScanForm form);

// The next scan position after SCANPOS: the sum is formed with a 64-bit mantissa and
// compared with finish before it is rounded into SCANPOS. Returns whether it is a position.
bool AdvanceScanPosition(double finish);

// Index of the last marker of group g whose position is at or before SCANPOS (scan
// positions start at the group's first marker, so there always is one).
int32_t MarkerAtOrBefore(int32_t g);

// Whether group g holds a fixed gene (such a group is not scanned).
bool HoldsFixedGene(int32_t g);

// Places the three gene slots for a scan position on group g (fixed genes first, the
// scanning gene always in slot 3).
void PlaceGeneSlots(int32_t g);

}  // namespace lodscan
