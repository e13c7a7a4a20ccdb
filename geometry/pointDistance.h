#pragma once

namespace geometry {

// Euclidean distance between two points.
double pointDistance(double ax, double ay, double az, double bx, double by, double bz);

} // namespace geometry
