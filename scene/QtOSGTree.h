#pragma once

#include <QTreeWidget>

namespace osg {
class Object;
}

// The scene tree panel: one row per tooth of the open case with hide, lock and exclude boxes and
// the tooth's displacement, rotation and crown width. Empty until a case is read.
class QtOSGTree : public QTreeWidget
{
  Q_OBJECT

public:
  explicit QtOSGTree(QWidget* parent = nullptr);
  ~QtOSGTree() override;

signals:
  // The case root, once the rows have been built from it (the property table shows it).
  void updateProperty(osg::Object* object);
  // A row's box changed: column 1 hide, 2 lock, 3 exclude from automatic attachments; `f` is
  // the new checked state.
  void checkStateChanged(QTreeWidgetItem* item, int column, bool f);
};
