#pragma once

namespace osg {
class Geometry;
}

namespace geometry {

// Whether the geometry's triangles enclose a volume with every face turned outward: each edge
// is run by exactly two triangles, once in each direction, and the volume they bound is
// positive. Seen from outside such a surface, its back faces always lie behind its front faces.
// Triangles that share a corner only by position (separate vertices at one place) count as
// open, as does anything but a vertex array of floats.
bool isClosedOutwardSurface(const osg::Geometry& geometry);

} // namespace geometry
