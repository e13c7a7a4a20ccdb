#pragma once

namespace geometry {

// Where a tooth node's name ("teeth_UR1", with any suffixes after it) keeps the tooth's code:
// the jaw letter ("U" or "L"), the side letter ("R" or "L") and the tooth digit.
constexpr int toothJawIndex = 6;
constexpr int toothSideIndex = 7;
constexpr int toothDigitIndex = 8;
constexpr int toothCodeLength = 3;

} // namespace geometry
