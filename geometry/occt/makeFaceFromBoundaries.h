#pragma once

#include <osg/Matrixd>

class TopoDS_Shape;

namespace osg {
class Node;
}

namespace geometry {

// A face draped over the node, spanned by a rectangle of half extents halfWidth (x) and
// halfHeight (y) in the frame of `placement` (mm). The four sides, (hw, hh) → (-hw, hh) →
// (-hw, -hh) → (hw, -hh) → (hw, hh), are each sampled from their start corner every `spacing`
// and projected along -z onto the node seen through placement⁻¹ and lifted by `zOffset`
// (`projectPointsOntoNode`); the four rows then bound a filled surface. Returns the null shape
// when a sample misses the node or a side gives fewer than 3 samples. Kernel failures of the
// filling are thrown (Standard_Failure).
TopoDS_Shape makeFaceFromBoundaries(const osg::Matrixd& placement, osg::Node* node,
                                    double halfWidth, double halfHeight, double zOffset,
                                    double spacing);

// The same with the node first, as the attachment builders pass it.
TopoDS_Shape makeFaceFromBoundaries(osg::Node* node, const osg::Matrixd& placement,
                                    double halfWidth, double halfHeight, double zOffset,
                                    double spacing);

} // namespace geometry
