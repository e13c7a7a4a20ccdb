#pragma once

#include <cstddef>

namespace geometry {

// Most points a border row keeps after leading or trailing trimming.
constexpr std::size_t maxKeptPoints = 100;

// ⌊count·fraction⌋, the index where a row of `count` points is cut by the trimming functions.
// The fraction is clamped to [0, 1] (NaN counts as 0), so the index never leaves the row.
std::size_t trimmedPointCount(std::size_t count, double fraction);

} // namespace geometry
