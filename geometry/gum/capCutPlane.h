#pragma once

#include <osg/Vec4f>

namespace osg {
class MatrixTransform;
}

namespace geometry {

// Turn of the cut planes about the tooth frame's Z axis at the two ends of the arch (degrees).
constexpr double beginCapCutDeg = -45.0;
constexpr double endCapCutDeg = 45.0;

// The plane that trims the printable gum behind the first or last tooth of a jaw, as
// (a, b, c, d) with a·x + b·y + c·z + d = 0 in the jaw's coordinates (mm). Its normal is the
// tooth frame's X axis, flattened to y = 0, turned by `angleDeg` about the frame's Z axis
// (flattened likewise); it passes through the point halfway between the moved tooth centre and
// the tooth's cap point (description 15) horizontally, and halfway between the cap point and
// `baseY` vertically. A tooth without children or a degenerate frame gives a zero normal.
osg::Vec4f capCutPlane(const osg::MatrixTransform* tooth, double angleDeg, double baseY);

} // namespace geometry
