#pragma once

namespace osg {
class Geometry;
}

namespace geometry {

// Gives `geometry` per-vertex normals exactly as the scene-graph library's smoothing does (each
// vertex gets the sum of the unnormalised normals of every triangle corner at its position, in
// triangle order, normalised), bit for bit, but finds the vertices sharing a position once by
// sorting instead of searching an ordered set at every corner. Geometry the library would treat
// differently (no float vertex array, no surface primitives, positions that are not finite) goes
// to the library's own smoothing.
void smoothNormals(osg::Geometry& geometry);

} // namespace geometry
