#include "geometry/descriptionPoint.h"

#include <osg/Node>

#include <QString>
#include <QStringList>

namespace geometry {

osg::Vec3d descriptionPoint(const osg::Node* node, int index)
{
  if (!node || index < 0 || static_cast<unsigned>(index) >= node->getNumDescriptions())
    return {};
  const QStringList fields =
    QString::fromStdString(node->getDescription(static_cast<unsigned>(index))).split('/');
  osg::Vec3d point;
  for (int i = 0; i < 3 && i < fields.size(); ++i)
    point[i] = fields.at(i).toDouble(); // a field that is not a number reads as 0
  return point;
}

} // namespace geometry
