#include "design/checkCaseScene.h"

#include "design/quadrantCode.h"

#include "geometry/FindNodeVisitor.h"
#include "geometry/rigidPose.h"
#include "geometry/toothNameLayout.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/Transform>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace design {
namespace {

// Case information entries the loader and both writers rely on (0-8 case data, 9 and 10 the
// reference overlaps).
constexpr unsigned int caseInformationEntries = 11;
// A triangle needs three vertices.
constexpr unsigned int minMeshVertices = 3;

// Whether the finite vertices of the geometry, placed by `toWorld`, lie within reach of the
// origin. Values that are not finite are judged where they are read (a tooth mesh below, gum
// points where their pieces are planned).
bool withinReach(const osg::Geometry& geometry, const osg::Matrixd& toWorld)
{
  const osg::Array* vertices = geometry.getVertexArray();
  if (!vertices || vertices->getDataSize() != 3)
    return true;
  const auto reaches = [&toWorld](const osg::Vec3d& local) {
    if (!std::isfinite(local.x()) || !std::isfinite(local.y()) || !std::isfinite(local.z()))
      return true;
    const osg::Vec3d point = local * toWorld;
    return std::abs(point.x()) <= geometry::plausibleReachMm &&
           std::abs(point.y()) <= geometry::plausibleReachMm &&
           std::abs(point.z()) <= geometry::plausibleReachMm;
  };
  if (const auto* single = dynamic_cast<const osg::Vec3Array*>(vertices))
    return std::all_of(single->begin(), single->end(),
                       [&reaches](const osg::Vec3f& v) { return reaches(osg::Vec3d(v)); });
  if (const auto* twice = dynamic_cast<const osg::Vec3dArray*>(vertices))
    return std::all_of(twice->begin(), twice->end(), reaches);
  return true;
}

bool usableMesh(const osg::Node* node)
{
  const osg::Geode* geode = node ? node->asGeode() : nullptr;
  if (!geode || geode->getNumDrawables() == 0)
    return false;
  const osg::Geometry* mesh = geode->getDrawable(0)->asGeometry();
  const osg::Array* vertices = mesh ? mesh->getVertexArray() : nullptr;
  if (!vertices || vertices->getNumElements() < minMeshVertices || vertices->getDataSize() != 3)
    return false;
  const unsigned int values = vertices->getNumElements() * 3;
  if (vertices->getDataType() == GL_FLOAT) {
    const float* data = static_cast<const float*>(vertices->getDataPointer());
    for (unsigned int i = 0; i < values; ++i) {
      if (!std::isfinite(data[i]))
        return false;
    }
    return true;
  }
  if (vertices->getDataType() == GL_DOUBLE) {
    const double* data = static_cast<const double*>(vertices->getDataPointer());
    for (unsigned int i = 0; i < values; ++i) {
      if (!std::isfinite(data[i]))
        return false;
    }
    return true;
  }
  return false;
}

// A name holding a quadrant code must hold exactly one, where tooth names keep it, with a tooth
// digit after it: otherwise one node could land in two quadrants or under a made-up number.
bool wellFormedToothName(const QString& name)
{
  int codes = 0;
  for (const char* code : quadrantCodes)
    codes += name.count(QLatin1String(code));
  if (codes != 1 || name.size() <= geometry::toothDigitIndex)
    return false;
  const QString code = name.mid(geometry::toothJawIndex, 2);
  const QChar digit = name.at(geometry::toothDigitIndex);
  return code == quadrantCode(name) && digit >= QLatin1Char('1') && digit <= QLatin1Char('9');
}

// Whether every index of the geometry's primitives and every per-vertex array stays within
// its vertices: damaged files can declare more, and bounds, drawing and collision shapes would
// read past the arrays.
bool consistentGeometry(const osg::Geometry& geometry)
{
  const osg::Array* vertices = geometry.getVertexArray();
  const unsigned int count = vertices ? vertices->getNumElements() : 0;
  if (!vertices && geometry.getNumPrimitiveSets() > 0)
    return false;
  for (unsigned int p = 0; p < geometry.getNumPrimitiveSets(); ++p) {
    const osg::PrimitiveSet* primitives = geometry.getPrimitiveSet(p);
    if (!primitives)
      return false;
    const unsigned int indices = primitives->getNumIndices();
    for (unsigned int i = 0; i < indices; ++i) {
      if (primitives->index(i) >= count)
        return false;
    }
  }
  const auto covers = [&geometry, count](const osg::Array* array) {
    if (!array)
      return true;
    switch (array->getBinding()) {
      case osg::Array::BIND_PER_VERTEX:
        return array->getNumElements() >= count;
      case osg::Array::BIND_PER_PRIMITIVE_SET:
        return array->getNumElements() >= geometry.getNumPrimitiveSets();
      case osg::Array::BIND_OVERALL:
        return array->getNumElements() >= 1;
      default:
        return true;
    }
  };
  if (!covers(geometry.getNormalArray()) || !covers(geometry.getColorArray()) ||
      !covers(geometry.getSecondaryColorArray()) || !covers(geometry.getFogCoordArray()))
    return false;
  for (unsigned int unit = 0; unit < geometry.getNumTexCoordArrays(); ++unit) {
    if (!covers(geometry.getTexCoordArray(unit)))
      return false;
  }
  for (unsigned int index = 0; index < geometry.getNumVertexAttribArrays(); ++index) {
    if (!covers(geometry.getVertexAttribArray(index)))
      return false;
  }
  return true;
}

// Visits every node, hidden ones included (a hidden attachment is shown again later), and
// notes the first node of a kind a case never holds, the first transform that is no rigid pose,
// and the first geometry that is inconsistent or lies out of reach.
class SceneContentCheck : public osg::NodeVisitor
{
public:
  SceneContentCheck()
    : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN)
  {
    setNodeMaskOverride(~0u);
  }

  void apply(osg::Node& node) override
  {
    if (!m_problem.isEmpty())
      return;
    const std::string kind = node.className();
    if (kind != "Group" && kind != "MatrixTransform" && kind != "Geode" && kind != "Geometry") {
      m_problem = QStringLiteral("unexpected node %1 of kind %2")
                    .arg(QString::fromStdString(node.getName()), QString::fromStdString(kind));
      return;
    }
    const osg::MatrixTransform* transform =
      node.asTransform() ? node.asTransform()->asMatrixTransform() : nullptr;
    if (transform && !geometry::isRigidPose(transform->getMatrix())) {
      m_problem = QStringLiteral("transform %1 is not a rigid pose")
                    .arg(QString::fromStdString(node.getName()));
      return;
    }
    const osg::Geometry* geometry = node.asGeometry();
    if (geometry && !consistentGeometry(*geometry)) {
      m_problem = QStringLiteral("geometry %1 indexes past its vertices")
                    .arg(QString::fromStdString(node.getName()));
      return;
    }
    if (geometry && !withinReach(*geometry, osg::computeLocalToWorld(getNodePath()))) {
      m_problem = QStringLiteral("geometry under %1 lies far outside a jaw").arg(namedAncestor());
      return;
    }
    traverse(node);
  }

  const QString& problem() const { return m_problem; }

private:
  // The name of the nearest named node on the current path (meshes and rows have none).
  QString namedAncestor() const
  {
    for (auto node = getNodePath().rbegin(); node != getNodePath().rend(); ++node) {
      if (!(*node)->getName().empty())
        return QString::fromStdString((*node)->getName());
    }
    return QStringLiteral("the root");
  }

  QString m_problem;
};

} // namespace

QString checkCaseScene(const osg::Node* root)
{
  if (!root || std::string(root->className()) != "Group")
    return QStringLiteral("the scene root is not a group");
  SceneContentCheck content;
  const_cast<osg::Node*>(root)->accept(content);
  if (!content.problem().isEmpty())
    return content.problem();
  if (root->getNumDescriptions() < caseInformationEntries)
    return QStringLiteral("the case information has %1 entries").arg(root->getNumDescriptions());

  FindNodeVisitor finder("MatrixTransform");
  finder.setNameFilter(QStringLiteral("attach"));
  const_cast<osg::Node*>(root)->accept(finder);

  std::map<QString, std::set<int>> numbers;
  for (const char* code : quadrantCodes)
    numbers[QString::fromLatin1(code)];
  for (const osg::ref_ptr<osg::MatrixTransform>& node : finder.foundTransforms()) {
    const QString name = QString::fromStdString(node->getName());
    const QString code = quadrantCode(name);
    if (code.isEmpty())
      continue;
    if (!wellFormedToothName(name))
      return QStringLiteral("malformed tooth name \"%1\"").arg(name);
    if (node->getNumChildren() == 0 || !usableMesh(node->getChild(0)))
      return QStringLiteral("tooth %1 has no usable mesh").arg(name);
    const int number = name.at(geometry::toothDigitIndex).digitValue();
    if (!numbers[code].insert(number).second)
      return QStringLiteral("tooth %1%2 appears twice").arg(code).arg(number);
  }
  for (const auto& [code, present] : numbers) {
    if (present.empty())
      return QStringLiteral("quadrant %1 holds no tooth").arg(code);
    if (*present.rbegin() != static_cast<int>(present.size()))
      return QStringLiteral("the teeth of quadrant %1 are not numbered from 1 without gaps")
        .arg(code);
  }
  return {};
}

} // namespace design
