// Fixed capacities of a run's tables and the text lengths of its names and formats.
#pragma once

namespace lodscan {

inline constexpr int MAX_IND = 500;
inline constexpr int MAX_TRAIT = 10;
inline constexpr int MAX_MARK = 100;
inline constexpr int IMAX_PARAMETERS = 30;
inline constexpr int MAX_FIX = 2;
inline constexpr int NSLOT = 3;
inline constexpr int NCLASS = 8;
inline constexpr int TEXT_LEN = 255;  // file names, format texts, scratch line
inline constexpr int PNAME_LEN = 12;

}  // namespace lodscan
