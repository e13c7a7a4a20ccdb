/*
 * Loads a tooth's gum data from its node descriptions and its four border rows from the border
 * group, and accepts or refuses them as a whole. The constructor reads the control points, checks
 * them, then reads the rows into both the stored and the working arrays. Later placements go
 * through transform, which always starts from the stored rows, so repeated moves do not accumulate
 * rounding.
 */
#include "geometry/gum/BorderPointSet.h"

#include "geometry/descriptionPoint.h"
#include "geometry/gum/toothCode.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/MatrixTransform>

#include <QDebug>

#include <cmath>

namespace {

// Description entries of a tooth node that carry its gum data.
constexpr unsigned int marginBackEntry = 6;
constexpr unsigned int marginFrontEntry = 7;
constexpr unsigned int controlBack2Entry = 11;
constexpr unsigned int controlFront2Entry = 12;
constexpr unsigned int baseBackEntry = 13;
constexpr unsigned int baseFrontEntry = 14;
constexpr unsigned int controlBack1Entry = 16;
constexpr unsigned int controlFront1Entry = 17;
constexpr unsigned int borderScaleEntry = 18;

bool isFinite(const osg::Vec3d& p)
{
  return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

// Only neighbours are compared, so a row may return to an earlier point, for instance to close on
// its start.
bool rowUsable(const osg::Vec3dArray& row)
{
  if (row.size() < BorderPointSet::minBorderPoints)
    return false;
  for (std::size_t i = 0; i < row.size(); ++i) {
    // Must come before the spacing test: a distance involving NaN compares false with the minimum
    // and would pass as far enough apart.
    if (!isFinite(row[i]))
      return false;
    if (i > 0 && (row[i] - row[i - 1]).length() < BorderPointSet::minPointSpacingMm)
      return false;
  }
  return true;
}

// The four rows of one gum wall column (margin, first row, second row, base) must be finite
// and pairwise apart, or the wall's cotangent weights become infinite.
bool columnUsable(const std::array<osg::Vec3d, 4>& column)
{
  for (std::size_t i = 0; i < column.size(); ++i) {
    if (!isFinite(column[i]))
      return false;
    // Compares all six pairs of the four points, not just neighbouring rows.
    for (std::size_t j = i + 1; j < column.size(); ++j) {
      if ((column[i] - column[j]).length() < BorderPointSet::minPointSpacingMm)
        return false;
    }
  }
  return true;
}

// A missing entry, text that is not a number and a non-finite value all read as 0, so callers
// cannot tell these from a stored 0.
double descriptionNumber(const osg::Node* node, unsigned int index)
{
  if (index >= node->getNumDescriptions())
    return 0.0;
  bool ok = false;
  const double value = QString::fromStdString(node->getDescription(index)).toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace

BorderPointSet::BorderPointSet(osg::Group* borderNode, osg::MatrixTransform* tooth)
  : code(geometry::toothCode(tooth))
  , toothNode(tooth)
{
  // The arrays are created before any early return, so a refused set still has arrays to transform
  // and read.
  for (std::size_t i = 0; i < storedArrays.size(); ++i) {
    storedArrays[i] = new osg::Vec3dArray;
    workingArrays[i] = new osg::Vec3dArray;
  }
  if (!tooth) {
    qWarning() << "Gum border group refused: no tooth";
    return;
  }

  marginFront = geometry::descriptionPoint(tooth, marginFrontEntry);
  marginBack = geometry::descriptionPoint(tooth, marginBackEntry);
  borderScale = descriptionNumber(tooth, borderScaleEntry);
  baseFront = geometry::descriptionPoint(tooth, baseFrontEntry);
  baseBack = geometry::descriptionPoint(tooth, baseBackEntry);
  controlFront2 = geometry::descriptionPoint(tooth, controlFront2Entry);
  controlBack2 = geometry::descriptionPoint(tooth, controlBack2Entry);
  controlFront1 = geometry::descriptionPoint(tooth, controlFront1Entry);
  controlBack1 = geometry::descriptionPoint(tooth, controlBack1Entry);

  // Evaluated left to right, so the rows are read only once the tooth code and control points have
  // passed.
  if (code.isEmpty() || !controlPointsUsable() || !readBorderRows(borderNode)) {
    qWarning() << "Gum border data of tooth" << QString::fromStdString(tooth->getName())
               << "refused";
    // Reading may have filled the first rows before a later one failed; clearing them all keeps a
    // refused set empty.
    for (std::size_t i = 0; i < storedArrays.size(); ++i) {
      storedArrays[i]->clear();
      workingArrays[i]->clear();
    }
    return;
  }
  m_valid = true;

  const osg::Matrixd& matrix = tooth->getMatrix();
  // With an identity matrix the working rows already equal the stored ones from reading.
  if (!matrix.isIdentity())
    transform(matrix);
}

bool BorderPointSet::readBorderRows(osg::Group* borderNode)
{
  if (!borderNode || borderNode->getNumChildren() == 0)
    return false;
  const osg::Geode* geode = borderNode->getChild(0)->asGeode();
  // Drawables beyond the fourth are ignored, as are further children of the group.
  if (!geode || geode->getNumDrawables() < storedArrays.size())
    return false;
  for (unsigned int i = 0; i < storedArrays.size(); ++i) {
    const osg::Geometry* geometry = geode->getDrawable(i)->asGeometry();
    const auto* row =
      geometry ? dynamic_cast<const osg::Vec3dArray*>(geometry->getVertexArray()) : nullptr;
    if (!row || !rowUsable(*row))
      return false;
    storedArrays[i]->assign(row->begin(), row->end());
    workingArrays[i]->assign(row->begin(), row->end());
  }
  return true;
}

bool BorderPointSet::controlPointsUsable() const
{
  // Absent descriptions read as (0, 0, 0), so two missing points in one column coincide and fail
  // the spacing test.
  return columnUsable({ marginFront, controlFront1, controlFront2, baseFront }) &&
         columnUsable({ marginBack, controlBack1, controlBack2, baseBack });
}

void BorderPointSet::transform(const osg::Matrixd& matrix)
{
  for (std::size_t i = 0; i < storedArrays.size(); ++i) {
    osg::Vec3dArray& working = *workingArrays[i];
    // Clearing keeps the same array object, so anyone holding a reference to it sees the new
    // points.
    working.clear();
    working.reserve(storedArrays[i]->size());
    for (const osg::Vec3d& p : *storedArrays[i])
      working.push_back(p * matrix); // row vector with the homogeneous divide
    // Raises the array's modified count so that OSG users of it can notice the change.
    working.dirty();
  }
}
