#pragma once

#include <string>

namespace osg {
class Group;
}

namespace geometry {

// True when a direct child of the group carries exactly this (UTF-8) name.
bool hasChildNamed(const osg::Group& group, const std::string& name);

} // namespace geometry
