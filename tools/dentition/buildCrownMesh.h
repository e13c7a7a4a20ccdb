#pragma once

#include <osg/Geometry>
#include <osg/Matrixd>
#include <osg/ref_ptr>

namespace dentition {

class CrownShape;

// A closed, outward-facing triangle mesh of the crown (about 2,600 triangles): a flat closing
// cap below the cervical line, the superellipse wall, and the occlusal cap, all placed by
// `localToWorld` (row-vector convention, crown frame to world, mm). The geometry holds
// single-precision vertices, per-vertex normals and one GL_TRIANGLES element list, with
// counter-clockwise winding seen from outside whatever the handedness of `localToWorld`.
osg::ref_ptr<osg::Geometry> buildCrownMesh(const CrownShape& shape,
                                           const osg::Matrixd& localToWorld);

} // namespace dentition
