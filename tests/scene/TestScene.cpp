/*
 * Collects the non-empty label texts of the tips that are still children of the view, at any
 * depth.
 */
#include "TestScene.h"

#include "scene/OperateTip.h"

#include <QLabel>

namespace scenetest {

QStringList TestScene::tipTexts() const
{
  QStringList texts;
  for (const OperateTip* tip : findChildren<OperateTip*>()) {
    for (const QLabel* label : tip->findChildren<QLabel*>()) {
      if (!label->text().isEmpty())
        texts << label->text();
    }
  }
  return texts;
}

} // namespace scenetest
