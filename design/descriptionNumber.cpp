/*
 * Reads one number out of a node's text descriptions, with 0 standing for whatever cannot be used.
 */
#include "design/descriptionNumber.h"

#include <osg/Node>

#include <QString>

#include <cmath>

namespace design {

double descriptionNumber(const osg::Node* node, unsigned int index)
{
  if (!node || index >= node->getNumDescriptions())
    return 0.0;
  bool ok = false;
  const double value = QString::fromStdString(node->getDescription(index)).toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace design
