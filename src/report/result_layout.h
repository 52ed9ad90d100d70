// The result file's line layouts: the format text of every kind of line and its fixed texts.
#pragma once

namespace lodscan {

// Null-fit line: NOQTL_POS, LH0 and X(1) .. X(16).
inline constexpr char NULL_FIT_FORMAT[] = "(F5.2,E16.8,16F8.4)";

// Scan header: "scan: group " g "; start at " start "; finish at " finish.
inline constexpr char SCAN_HEADER_FORMAT[] = "(A15,I3,A14,F5.2,A14,F5.2)";
inline constexpr char SCAN_HEADER_GROUP[] = "scan: group ";
inline constexpr char SCAN_HEADER_START[] = "; start at ";
inline constexpr char SCAN_HEADER_FINISH[] = "; finish at ";

// Position line: SCANPOS, marker, DIST, " -2LN(LIK)=" -2 LH, " LOD=" LOD, X(1) .. X(16).
inline constexpr char POSITION_FORMAT[] = "(F6.2,I3,F5.1,A11,F10.5,A5,F10.5,16F8.4)";
inline constexpr char POSITION_LIKELIHOOD[] = " -2LN(LIK)=";
inline constexpr char POSITION_LOD[] = " LOD=";

// Maximum line: "MAX.LOD=" and the largest LOD of the scan.
inline constexpr char MAXIMUM_FORMAT[] = "(A10,F10.5)";
inline constexpr char MAXIMUM_TEXT[] = "MAX.LOD=";

// Permutation line: IPERM, " MAX.LOD=" and the permutation's largest LOD.
inline constexpr char PERMUTATION_FORMAT[] = "(I6,A10,F10.5)";
inline constexpr char PERMUTATION_TEXT[] = " MAX.LOD=";

}  // namespace lodscan
