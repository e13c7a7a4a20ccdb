#pragma once

#include <QString>

namespace osg {
class Group;
class Node;
} // namespace osg

namespace geometry {

// Names the node (UTF-8) and puts it in place of every child of the group with that name; when
// no child has the name, appends it. A null node or group changes nothing.
void replaceNamedChild(const QString& name, osg::Node* node, osg::Group* group);

} // namespace geometry
