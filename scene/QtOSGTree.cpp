/*
 * Fills a tree widget with one row per tooth node of a scene group and keeps the displacement and
 * rotation shown in those rows up to date. Each top-level row is paired with an OSGTreeModel that
 * supplies its check boxes and reports their changes through the tree's own signal. The row items
 * belong to the widget and the row models to m_rowModels, so the two must disappear together; the
 * item model's signals take care of that. Later updates find their row by the position text in
 * column 0.
 */
#include "scene/QtOSGTree.h"

#include "geometry/toothPositionText.h"
#include "scene/OSGTreeModel.h"

#include <osg/Group>

#include <QAbstractItemModel>
#include <QCheckBox>

#include <algorithm>

namespace {

constexpr int displacementColumn = 4;
constexpr int rotationColumn = 5;
// Below this a tooth counts as unmoved: mm for the displacement, radians for the rotation.
constexpr double movementThreshold = 0.01;

// Attachments and helper point nodes share the parent group with the teeth but get no row.
bool isListedChild(const QString& name)
{
  return !name.contains(QStringLiteral("attach")) && !name.contains(QStringLiteral("gumpoints")) &&
         !name.contains(QStringLiteral("borderpoints"));
}

} // namespace

QtOSGTree::QtOSGTree(QWidget* parent)
  : QTreeWidget(parent)
{
  // QTreeWidget::clear() is not virtual; the model's signals catch every way rows disappear.
  connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_rowModels.clear(); });
  connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, &QtOSGTree::releaseRowModels);
}

QtOSGTree::~QtOSGTree()
{
  // The base class destroys the item model after our members are gone; its reset must not
  // reach the row list any more.
  disconnect(model(), nullptr, this, nullptr);
}

// Runs before the rows go, while topLevelItem still returns their items. Row models exist only for
// top-level rows, so removals below a valid parent are ignored. Models are matched by item
// pointer, not by index, so their order need not follow the rows.
void QtOSGTree::releaseRowModels(const QModelIndex& parent, int first, int last)
{
  if (parent.isValid())
    return;
  std::vector<QTreeWidgetItem*> leaving;
  for (int row = first; row <= last; ++row)
    leaving.push_back(topLevelItem(row));
  m_rowModels.erase(std::remove_if(m_rowModels.begin(), m_rowModels.end(),
                                   [&leaving](const std::unique_ptr<OSGTreeModel>& model) {
                                     return std::find(leaving.begin(), leaving.end(),
                                                      model->item()) != leaving.end();
                                   }),
                    m_rowModels.end());
}

// Appends rows without clearing earlier ones. It returns false if root is not a group or the tree
// has no rows at the end.
bool QtOSGTree::buildTree(osg::Object* root)
{
  auto* group = dynamic_cast<osg::Group*>(root);
  if (!group)
    return false;
  for (unsigned int i = 0; i < group->getNumChildren(); ++i) {
    osg::Node* child = group->getChild(i);
    if (!child)
      continue;
    const QString name = QString::fromStdString(child->getName());
    if (!isListedChild(name) || !OSGTreeModel::isTreeRowNode(child))
      continue;
    auto* item = new QTreeWidgetItem;
    addTopLevelItem(item); // the tree owns the row from here
    auto rowModel = std::make_unique<OSGTreeModel>(item, child, name);
    // setItemWidget works only for an item already in the tree, which is why the row was added
    // first.
    setItemWidget(item, 1, rowModel->displayBox());
    setItemWidget(item, 2, rowModel->lockBox());
    setItemWidget(item, 3, rowModel->attachBox());
    connect(rowModel.get(), &OSGTreeModel::checkStateChanged, this, &QtOSGTree::checkStateChanged);
    m_rowModels.push_back(std::move(rowModel));
  }
  emit updateProperty(root);
  return topLevelItemCount() > 0;
}

// m is in millimetres and r in radians. With m = 1.234 and r = 0.05 the row shows 1.23mm and
// 2.86°. Values up to and including 0.01 give an empty cell.
void QtOSGTree::updateCosine(QString s, double m, double r)
{
  if (s.contains(QStringLiteral("attach")))
    return;
  const QString dist =
    m > movementThreshold ? QString::number(m, 'f', 2) + QStringLiteral("mm") : QString();
  const QString ang = r > movementThreshold
                        ? QString::number(r * 180.0 / M_PI, 'f', 2) + QStringLiteral("°")
                        : QString();
  const QString text = geometry::toothPositionText(s);
  for (int row = 0; row < topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (item->text(0) == text) {
      item->setText(displacementColumn, dist);
      item->setText(rotationColumn, ang);
    }
  }
}

// Selects the tooth's row and scrolls to it. An empty name, or one without a row, clears the
// selection instead.
void QtOSGTree::showTooth(const QString& nodeName)
{
  const QString text = nodeName.isEmpty() ? QString() : geometry::toothPositionText(nodeName);
  for (int row = 0; row < topLevelItemCount() && !text.isEmpty(); ++row) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (item->text(0) == text) {
      scrollToItem(item);
      setCurrentItem(item);
      return;
    }
  }
  setCurrentItem(nullptr);
  clearSelection();
}

void QtOSGTree::clearCosine(QString s)
{
  const QString text = geometry::toothPositionText(s);
  for (int row = 0; row < topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (item->text(0) == text) {
      item->setText(displacementColumn, QString());
      item->setText(rotationColumn, QString());
    }
  }
}
