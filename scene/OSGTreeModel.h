#pragma once

#include <QObject>
#include <QString>

class QCheckBox;
class QTreeWidgetItem;

namespace osg {
class Object;
}

// One row of the scene tree: the tooth's position text, its three boxes (hide, lock, exclude
// from automatic attachments) and its displacement, rotation and crown width. The boxes are
// created here and placed into the row by the tree, which owns them from then on; the model
// itself is owned by the tree and lives as long as its row.
class OSGTreeModel : public QObject
{
  Q_OBJECT

public:
  // Fills `item` from the tooth `node` named `name`: a matrix transform whose first child holds
  // the tooth geometry, with description 8 (reference point, "x/y/z", mm) and 9 (crown width,
  // mm). The boxes start unchecked, except lock when `name` holds "locked" and exclude when it
  // holds "alone". The tree must have checked the node before (see `isTreeRowNode`); the
  // boxes get the item's tree as parent until they are placed.
  OSGTreeModel(QTreeWidgetItem* item, osg::Object* node, QString name);
  ~OSGTreeModel() override;

  QTreeWidgetItem* item() const { return m_item; }
  QCheckBox* displayBox() const { return m_displayBox; }
  QCheckBox* lockBox() const { return m_lockBox; }
  QCheckBox* attachBox() const { return m_attachBox; }

  // Whether `node` can be shown as a row: a matrix transform with a finite matrix and a first
  // child with a valid, finite bound. Case files are outside input; rows are made only for
  // nodes that pass.
  static bool isTreeRowNode(const osg::Object* node);

signals:
  // A box of the row changed: column 1 hide, 2 lock, 3 exclude; `f` the new checked state.
  void checkStateChanged(QTreeWidgetItem* item, int column, bool f);

public slots:
  void displayStateChanged(bool f);
  void lockStateChanged(bool f);
  void attachStateChanged(bool f);

private:
  QTreeWidgetItem* m_item = nullptr;
  QCheckBox* m_displayBox = nullptr;
  QCheckBox* m_lockBox = nullptr;
  QCheckBox* m_attachBox = nullptr;
};
