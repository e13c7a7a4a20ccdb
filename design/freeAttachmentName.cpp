/*
 * Finds an unused attachment name by counting up past the names gathered in one set.
 */
#include "design/freeAttachmentName.h"

namespace design {

QString freeAttachmentName(const osg::MatrixTransform& tooth, const QString& stem,
                           const QSet<QString>& listed)
{
  // A copy, so the child names added below do not reach the caller's set.
  QSet<QString> taken = listed;
  for (unsigned int i = 0; i < tooth.getNumChildren(); ++i)
    taken.insert(QString::fromStdString(tooth.getChild(i)->getName()));
  int number = 1;
  // Gaps are filled: with 1 and 3 taken, the result ends in 2.
  while (taken.contains(stem + QString::number(number)))
    ++number;
  return stem + QString::number(number);
}

} // namespace design
