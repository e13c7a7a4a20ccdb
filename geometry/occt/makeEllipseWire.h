#pragma once

class TopoDS_Shape;

namespace geometry {

// A closed wire of one elliptic edge in the plane z = `height` (mm), centred on the z axis with
// normal +z: semi-axis `majorRadius` along x, `minorRadius` along y. The edge starts and ends at
// (majorRadius, 0, height), so a prism of it has its one straight seam there. Returns the null
// shape unless 0 < minorRadius <= majorRadius (a flat or crosswise ellipse bounds no outline).
TopoDS_Shape makeEllipseWire(double height, double majorRadius, double minorRadius);

} // namespace geometry
