#pragma once

namespace geometry {

// The largest of |a|, |b|, |c|.
double maxAbsOfThree(double a, double b, double c);

} // namespace geometry
