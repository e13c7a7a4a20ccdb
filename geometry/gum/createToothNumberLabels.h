#pragma once

#include "geometry/MatrixTransformList.h"

#include <osg/Group>
#include <osg/ref_ptr>

namespace geometry {

// A group with the number label (`createToothNumberLabel`) of every tooth of the list, in
// order, whose name has "U" at index 6 when `upper` is true, or "L" when it is false; other
// teeth (and null entries) are skipped.
osg::ref_ptr<osg::Group> createToothNumberLabels(const MatrixTransformList& teeth, bool upper);

} // namespace geometry
