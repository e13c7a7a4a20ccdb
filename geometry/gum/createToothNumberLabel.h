#pragma once

#include <osg/MatrixTransform>
#include <osg/ref_ptr>

namespace geometry {

// The tooth's number lying on its face: quadrant digit (UL 1, UR 2, LR 3, LL 4, from name
// characters 6-7) followed by name character 8, dark blue, 1.5 mm high, in the tooth frame's
// plane at the face placement of the tooth. A name outside the four quadrants, or a tooth whose
// face the placement ray misses, gives a transform without children and with the identity
// matrix.
osg::ref_ptr<osg::MatrixTransform> createToothNumberLabel(osg::MatrixTransform* tooth);

} // namespace geometry
