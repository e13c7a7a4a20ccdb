/*
 * Cuts the fixed-length code out of a node's name, or gives an empty text if there is none.
 */
#include "geometry/gum/toothCode.h"

#include <osg/Node>

namespace geometry {

QString toothCode(const osg::Node* tooth)
{
  if (!tooth)
    return {};
  const QString name = QString::fromStdString(tooth->getName());
  // With index 6 and length 3 a name needs 9 characters; `mid` would return a shortened code for
  // less.
  if (name.size() < toothJawIndex + toothCodeLength)
    return {};
  return name.mid(toothJawIndex, toothCodeLength);
}

} // namespace geometry
