#pragma once

#include <QTreeWidget>

#include <memory>
#include <vector>

class OSGTreeModel;

namespace osg {
class Object;
}

// The scene tree panel: one row per tooth of the open case with hide, lock and exclude boxes and
// the tooth's displacement, rotation and crown width. Empty until a case is read. Each row's
// model lives as long as its row: however the rows go (clear, removal), their models go too.
class QtOSGTree : public QTreeWidget
{
  Q_OBJECT

public:
  explicit QtOSGTree(QWidget* parent = nullptr);
  ~QtOSGTree() override;

  // Adds one row per child of `root` (a group, the case root) whose name holds none of "attach",
  // "gumpoints", "borderpoints", in child order; children that are no usable tooth node (no
  // matrix transform, no geometry child, a broken matrix or bound) are skipped. Emits
  // updateProperty with `root` and tells whether the tree has a row. A null or non-group root
  // adds nothing and emits nothing.
  bool buildTree(osg::Object* root);
  // Writes the movement of the tooth named `s` into its row: distance `m` (mm) in column 4 when
  // above 0.01, angle `r` (radians, shown in degrees) in column 5 when above 0.01, each empty
  // otherwise. Attachment names ("attach") and unknown teeth change nothing.
  void updateCosine(QString s, double m, double r);
  // Empties columns 4 and 5 of the tooth named `s`.
  void clearCosine(QString s);
  // Makes the row of the tooth node named `nodeName` the current, highlighted one, scrolled into
  // view; with an empty name or one of no row, no row is highlighted.
  void showTooth(const QString& nodeName);

  // The live row models, one per row (for checks of their lifetime).
  std::size_t rowModelCount() const { return m_rowModels.size(); }

signals:
  // The case root, once the rows have been built from it (the property table shows it).
  void updateProperty(osg::Object* object);
  // A row's box changed: column 1 hide, 2 lock, 3 exclude from automatic attachments; `f` is
  // the new checked state.
  void checkStateChanged(QTreeWidgetItem* item, int column, bool f);

private:
  void releaseRowModels(const QModelIndex& parent, int first, int last);

  std::vector<std::unique_ptr<OSGTreeModel>> m_rowModels;
};
