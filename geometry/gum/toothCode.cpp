#include "geometry/gum/toothCode.h"

#include <osg/Node>

namespace geometry {

QString toothCode(const osg::Node* tooth)
{
  if (!tooth)
    return {};
  const QString name = QString::fromStdString(tooth->getName());
  if (name.size() < toothCodeStart + toothCodeLength)
    return {};
  return name.mid(toothCodeStart, toothCodeLength);
}

} // namespace geometry
