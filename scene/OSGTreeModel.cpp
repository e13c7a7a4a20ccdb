/*
 * Fills one row of the tooth tree from a scene node and reports the toggling of its three check
 * boxes. The constructor works out the position, movement and crown width texts from the node's
 * name, matrix, first child and descriptions. isTreeRowNode() tests beforehand whether matrix and
 * bound give usable figures. After that the slots turn a toggle into checkStateChanged() with the
 * row's item and a column number.
 */
#include "scene/OSGTreeModel.h"

#include "geometry/descriptionPoint.h"
#include "geometry/maxAbsOfThree.h"
#include "geometry/pointDistance.h"
#include "geometry/quatToEuler.h"
#include "geometry/toothNameLayout.h"
#include "geometry/toothPositionText.h"
#include "styles/widgetStyles.h"

#include <osg/MatrixTransform>

#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <cmath>

namespace {

constexpr int columnCount = 7;
constexpr int displacementColumn = 4;
constexpr int rotationColumn = 5;
constexpr int crownWidthColumn = 6;
// Zero-based places in the node's description list, so the crown width is the tenth entry.
constexpr int referencePointIndex = 8;
constexpr int crownWidthIndex = 9;
// Below this a tooth counts as unmoved: mm for the displacement, radians for the rotation.
constexpr double movementThreshold = 0.01;

const QColor upperRowColour(250, 250, 240);
const QColor lowerRowColour(250, 240, 250);

QString millimetres(double value)
{
  return QString::number(value, 'f', 2) + QStringLiteral("mm");
}

QString degrees(double radians)
{
  // The movement threshold of 0.01 radians, for instance, reads "0.57°".
  return QString::number(radians * 180.0 / M_PI, 'f', 2) + QStringLiteral("°");
}

bool isFinite(const osg::Vec3d& v)
{
  return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

} // namespace

OSGTreeModel::OSGTreeModel(QTreeWidgetItem* item, osg::Object* node, QString name)
  : m_item(item)
{
  // The item should already sit in its tree: the tree becomes the parent of the boxes and deletes
  // them with itself.
  QWidget* tree = item->treeWidget();
  m_displayBox = new QCheckBox(tree);
  m_lockBox = new QCheckBox(tree);
  m_attachBox = new QCheckBox(tree);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);

  // The length is tested before the letter is read. A name too short to have one gets the lower
  // row's colour.
  const bool upper =
    name.size() > geometry::toothJawIndex && name.at(geometry::toothJawIndex) == QLatin1Char('U');
  const QBrush background(upper ? upperRowColour : lowerRowColour);
  for (int column = 0; column < columnCount; ++column)
    item->setBackground(column, background);
  item->setText(0, geometry::toothPositionText(name));

  styles::setVisibilityCheckBoxStyle(m_displayBox);
  styles::setCheckBoxStyle(m_lockBox);
  styles::setCheckBoxStyle(m_attachBox);
  connect(m_displayBox, &QCheckBox::toggled, this, &OSGTreeModel::displayStateChanged);
  connect(m_lockBox, &QCheckBox::toggled, this, &OSGTreeModel::lockStateChanged);
  connect(m_attachBox, &QCheckBox::toggled, this, &OSGTreeModel::attachStateChanged);

  if (const auto* transform = dynamic_cast<const osg::MatrixTransform*>(node);
      transform && transform->getNumChildren() > 0) {
    const osg::Matrixd& matrix = transform->getMatrix();
    // The child's bound is in the transform's own coordinates; the matrix carries its centre to
    // where the tooth stands now, to be compared with the reference point.
    const osg::Vec3d centre = transform->getChild(0)->getBound().center() * matrix;
    const osg::Vec3d reference = geometry::descriptionPoint(transform, referencePointIndex);
    const double distance = geometry::pointDistance(centre.x(), centre.y(), centre.z(),
                                                    reference.x(), reference.y(), reference.z());
    const osg::Quat rotation = matrix.getRotate();
    const osg::Vec3d euler =
      geometry::quatToEuler(rotation.x(), rotation.y(), rotation.z(), rotation.w());
    const double angle = geometry::maxAbsOfThree(euler.x(), euler.y(), euler.z());
    // On opening, either movement writes both columns; later updates test each on its own.
    if (distance > movementThreshold || angle > movementThreshold) {
      item->setText(displacementColumn, millimetres(distance));
      item->setText(rotationColumn, degrees(angle));
    }

    const auto& descriptions = transform->getDescriptions();
    double width = 0.0;
    if (descriptions.size() > crownWidthIndex) {
      bool ok = false;
      width = QString::fromStdString(descriptions[crownWidthIndex]).toDouble(&ok);
      if (!ok || !std::isfinite(width))
        width = 0.0;
    }
    item->setText(crownWidthColumn, millimetres(width));
  }

  // Checked before the tree connects the row, so a stored state does not echo into the scene.
  if (name.contains(QStringLiteral("locked")))
    m_lockBox->setChecked(true);
  // Both marks count wherever they stand in the name, and a row can carry the two together.
  if (name.contains(QStringLiteral("alone")))
    m_attachBox->setChecked(true);
}

OSGTreeModel::~OSGTreeModel() = default;

// Whether the node can fill a row. The matrix is checked for NaN and the first child must have a
// real extent, since the constructor computes the displacement from both.
bool OSGTreeModel::isTreeRowNode(const osg::Object* node)
{
  const auto* transform = dynamic_cast<const osg::MatrixTransform*>(node);
  if (!transform || transform->getNumChildren() == 0 || !transform->getChild(0))
    return false;
  if (!transform->getMatrix().valid())
    return false;
  const osg::BoundingSphere bound = transform->getChild(0)->getBound();
  // An empty bound has a negative radius and is not valid. The centre is tested as well, because
  // valid() looks at the radius alone.
  return bound.valid() && isFinite(bound.center()) && std::isfinite(bound.radius());
}

void OSGTreeModel::displayStateChanged(bool f)
{
  // The number tells the receiver which box was toggled: 1 display, 2 lock, 3 attach. These are
  // the columns before the displacement column.
  emit checkStateChanged(m_item, 1, f);
}

void OSGTreeModel::lockStateChanged(bool f)
{
  emit checkStateChanged(m_item, 2, f);
}

void OSGTreeModel::attachStateChanged(bool f)
{
  emit checkStateChanged(m_item, 3, f);
}
