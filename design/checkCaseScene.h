#pragma once

#include <QString>

namespace osg {
class Node;
}

namespace design {

// Checks a case scene read from a case file before the design model walks it, and says what is
// wrong (an empty text when it can be loaded). Refused: a root that is not a plain group, or
// with fewer than eleven descriptions (the case information); any node, hidden or not, that is
// not a group, matrix transform, geode or geometry; a matrix transform (a tooth, an attachment)
// whose matrix is no rigid pose (`geometry::isRigidPose`); a geometry whose primitives index past
// its vertices, whose per-vertex arrays are shorter than its vertex array, or with a finite vertex
// beyond `geometry::plausibleReachMm` of the origin where the scene places it; a tooth (a matrix
// transform whose name holds a quadrant code) whose name does not carry exactly one quadrant code
// at characters 6-7 followed by a digit 1-9, or whose child 0 is not a
// geode with a triangle mesh of finite vertices; two teeth with one code; an empty quadrant, or one
// whose teeth are not numbered 1, 2, ... without gaps. Gum-point groups and attachments are checked
// where they are read: a faulty one is left out there, not refused here.
QString checkCaseScene(const osg::Node* root);

} // namespace design
