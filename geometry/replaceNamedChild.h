#pragma once

#include <QString>

#include <string>

namespace osg {
class Group;
class Node;
} // namespace osg

// A node built anew put into its group in place of the older children of the same name.
namespace geometry {

// Names the node (UTF-8) and puts it in place of every child of the group with that name; when
// no child has the name, appends it. Every place holds the one node. A null node or group
// changes nothing.
void replaceNamedChild(const QString& name, osg::Node* node, osg::Group* group);

// Puts `node` in place of the first child of the group named `name` and deep copies of it in
// place of any further ones, as if each had been built anew; the node keeps its own name. False
// when no child has the name (nothing is added then).
bool replaceNamedChildrenWithCopies(osg::Group& group, const std::string& name, osg::Node* node);

} // namespace geometry
