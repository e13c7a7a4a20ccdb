#pragma once

#include <string>

namespace osg {
class Group;
class Node;
} // namespace osg

namespace geometry {

// Puts `node` in place of the first child of the group named `name` and deep copies of it in
// place of any further ones, as if each had been built anew. False when no child has the name
// (nothing is added then).
bool replaceChildrenNamed(osg::Group& group, const std::string& name, osg::Node* node);

} // namespace geometry
