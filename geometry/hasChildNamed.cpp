/*
 * Goes through the direct children in order and stops at the first match; deeper descendants are
 * not searched, and an empty group gives false.
 */
#include "geometry/hasChildNamed.h"

#include <osg/Group>

namespace geometry {

bool hasChildNamed(const osg::Group& group, const std::string& name)
{
  for (unsigned int i = 0; i < group.getNumChildren(); ++i) {
    if (group.getChild(i)->getName() == name)
      return true;
  }
  return false;
}

} // namespace geometry
