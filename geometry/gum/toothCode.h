#pragma once

#include "geometry/toothNameLayout.h"

#include <QString>

namespace osg {
class Node;
}

namespace geometry {

// The tooth's code: the three characters of its node name from index 6 (jaw letter, side
// letter, digit, e.g. "UR1"). A null node or a name too short to hold a code gives an empty
// text.
QString toothCode(const osg::Node* tooth);

} // namespace geometry
