#pragma once

#include <osg/Matrixd>

namespace osg {
class MatrixTransform;
}

namespace geometry {

// Placement of an attachment or number label at the centre of the tooth's face: a ray from the
// moved mesh centre along the tooth frame's Z axis (turned with the tooth), 2r long (r the
// tooth's bounding radius), gives the hit point. In row-vector order the result is
// F·Rot·T(hit)·M⁻¹ with `inToothCoordinates` (for a child of the tooth) or F·T(hit) without
// (for a sibling of the tooth), F the tooth frame, M the tooth's matrix and Rot its rotation.
// With `turnUpper`, an upper tooth ("U" at name index 6) gets a half turn about its local z
// first. When the ray misses, the hit is taken as the parent's origin and `*hit` (when given)
// is set to false, so the caller can refuse to place anything; on a hit it is set to true.
osg::Matrixd toothFacePlacement(osg::MatrixTransform* tooth, bool inToothCoordinates,
                                bool turnUpper, bool* hit = nullptr);

} // namespace geometry
