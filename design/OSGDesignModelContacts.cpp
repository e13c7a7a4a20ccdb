// The occlusal analysis: where the teeth and attachments of the two jaws meet, and how deep,
// shown as colour bands on the meshes around each contact.
#include "design/OSGDesignModel.h"

#include "design/OSGAttachmentModel.h"
#include "design/OcclusionContactDetector.h"
#include "design/advanceProgress.h"
#include "design/clearVertexColours.h"

#include "geometry/FindNodeVisitor.h"
#include "geometry/toothNameLayout.h"

#include <osg/Geode>
#include <osg/KdTree>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include <QCoreApplication>
#include <QProgressDialog>

namespace {

const osg::Vec4 redBand(1.0f, 0.0f, 0.0f, 1.0f);
const osg::Vec4 yellowBand(1.0f, 1.0f, 0.0f, 1.0f);
const osg::Vec4 greenBand(0.0f, 1.0f, 0.0f, 1.0f);
const osg::Vec4 farBand(64.0f / 255.0f, 77.0f / 255.0f, 147.0f / 255.0f, 1.0f);
// Band limits as multiples of a contact's depth.
constexpr double yellowLimit = 2.5;
constexpr double greenLimit = 4.5;
// Half the length of the segment cast through a contact along its normal (mm).
constexpr float castHalfLengthMm = 50.0f;
// The jaws must overlap by at least this much for a contact to count (mm).
constexpr float deepestIgnoredOverlapMm = 0.1f;
constexpr unsigned int shownMask = 1;
// The disc searched around a contact for the deepest overlap: radius searchSteps x step (mm).
constexpr int searchSteps = 6;
constexpr float searchStepMm = 0.25f;

const osg::Vec4& bandOf(double distance, double depth)
{
  if (distance < depth)
    return redBand;
  if (distance < yellowLimit * depth)
    return yellowBand;
  if (distance < greenLimit * depth)
    return greenBand;
  return farBand;
}

bool isUpperName(const QString& name)
{
  return name.size() > geometry::toothJawIndex &&
         name.at(geometry::toothJawIndex) == QLatin1Char('U');
}

// Where the jaws meet along a line: the upper jaw's surface met going up, the lower jaw's met
// going down, and the signed distance between them (negative where they overlap, mm).
struct JawGap
{
  osg::Vec3f upper;
  osg::Vec3f lower;
  double depth = 0.0;
};

// The gap along `normal` (pointing up) through `through`; none when a cast meets no surface,
// since a miss says nothing about the depth there.
std::optional<JawGap> gapAlong(const osg::Vec3f& through, const osg::Vec3f& normal,
                               osg::Group& upperJaw, osg::Group& lowerJaw)
{
  const osg::Vec3f below = through - normal * castHalfLengthMm;
  const osg::Vec3f above = through + normal * castHalfLengthMm;
  const std::optional<osg::Vec3f> upper = OSGDesignModel::firstSegmentHit(below, above, &upperJaw);
  const std::optional<osg::Vec3f> lower = OSGDesignModel::firstSegmentHit(above, below, &lowerJaw);
  if (!upper || !lower)
    return std::nullopt;
  const osg::Vec3f between = *upper - *lower;
  const double length = between.length();
  return JawGap{ *upper, *lower, between * osg::Vec3f(osg::Y_AXIS) < 0.0f ? -length : length };
}

// The deepest gap of casts parallel to `normal` through a disc around the contact point.
// Mesh contacts lie where the two surfaces cross, so the gap right at the point is about zero
// however deep the jaws overlap beside it.
std::optional<JawGap> deepestGapNear(const osg::Vec3f& contact, const osg::Vec3f& normal,
                                     osg::Group& upperJaw, osg::Group& lowerJaw)
{
  osg::Vec3f across = normal ^ osg::Vec3f(osg::X_AXIS);
  if (across.length2() < 1e-6f)
    across = normal ^ osg::Vec3f(osg::Z_AXIS);
  across.normalize();
  osg::Vec3f along = normal ^ across;
  along.normalize();
  std::optional<JawGap> deepest;
  for (int i = -searchSteps; i <= searchSteps; ++i) {
    for (int j = -searchSteps; j <= searchSteps; ++j) {
      if (i * i + j * j > searchSteps * searchSteps)
        continue;
      const osg::Vec3f through = contact + across * (i * searchStepMm) + along * (j * searchStepMm);
      const std::optional<JawGap> gap = gapAlong(through, normal, upperJaw, lowerJaw);
      if (gap && (!deepest || gap->depth < deepest->depth))
        deepest = gap;
    }
  }
  return deepest;
}

QString nameOf(const osg::Node* node)
{
  return QString::fromStdString(node->getName());
}

// The first drawable of the node when it is a geode, as a geometry.
osg::Geometry* firstGeometry(osg::Node* node)
{
  osg::Geode* geode = node ? node->asGeode() : nullptr;
  return geode && geode->getNumDrawables() > 0 ? geode->getDrawable(0)->asGeometry() : nullptr;
}

} // namespace

osg::Node* OSGDesignModel::hitMesh(osg::MatrixTransform* tooth)
{
  osg::ref_ptr<osg::Node>& mesh = m_hitMeshes[tooth];
  if (mesh)
    return mesh.get();
  osg::Node* child = tooth->getChild(0);
  osg::Geode* geode = child->asGeode();
  if (!geode) {
    mesh = child;
    return mesh.get();
  }
  // Shallow copies share the vertices; the search trees stay off the case's own geometries,
  // which are saved as they are.
  osg::ref_ptr<osg::Geode> copy = new osg::Geode;
  for (unsigned int i = 0; i < geode->getNumDrawables(); ++i) {
    if (osg::Geometry* geometry = geode->getDrawable(i)->asGeometry())
      copy->addDrawable(new osg::Geometry(*geometry, osg::CopyOp::SHALLOW_COPY));
  }
  osg::ref_ptr<osg::KdTreeBuilder> builder = new osg::KdTreeBuilder;
  copy->accept(*builder);
  mesh = copy;
  return mesh.get();
}

std::optional<osg::Vec3f> OSGDesignModel::firstSegmentHit(const osg::Vec3f& start,
                                                          const osg::Vec3f& end, osg::Group* group)
{
  osg::ref_ptr<osgUtil::LineSegmentIntersector> intersector =
    new osgUtil::LineSegmentIntersector(start, end);
  osgUtil::IntersectionVisitor visitor(intersector.get());
  group->accept(visitor);
  if (!intersector->containsIntersections())
    return std::nullopt;
  return osg::Vec3f(intersector->getFirstIntersection().getWorldIntersectPoint());
}

std::map<QString, std::vector<ContactRecord>> OSGDesignModel::findOcclusalContacts(
  QProgressDialog* progress)
{
  // Each tooth stands in its jaw's group by its present matrix, with its shown attachments.
  osg::ref_ptr<osg::Group> upperJaw = new osg::Group;
  osg::ref_ptr<osg::Group> lowerJaw = new osg::Group;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_teeth) {
    if (tooth->getNumChildren() == 0)
      continue;
    osg::ref_ptr<osg::MatrixTransform> placed = new osg::MatrixTransform(tooth->getMatrix());
    placed->setNodeMask(tooth->getNodeMask());
    placed->addChild(hitMesh(tooth.get()));
    for (unsigned int i = 1; i < tooth->getNumChildren(); ++i)
      placed->addChild(tooth->getChild(i));
    (isUpperName(nameOf(tooth.get())) ? upperJaw : lowerJaw)->addChild(placed);
  }
  design::advanceProgress(progress, 1);

  const OcclusionContactDetector detector(m_teeth);
  design::advanceProgress(progress, 1);

  std::map<QString, std::vector<ContactRecord>> contacts;
  for (const auto& [key, point] : detector.contacts()) {
    if (point.distance < 0.0) {
      osg::Vec3f normal(point.normalOnB);
      if (normal * osg::Vec3f(osg::Y_AXIS) < 0.0f)
        normal = -normal;
      const osg::Vec3f middle((point.positionOnA + point.positionOnB) * 0.5);
      const std::optional<JawGap> gap = deepestGapNear(middle, normal, *upperJaw, *lowerJaw);
      const QStringList names = key.split(QLatin1Char('-'));
      if (gap && gap->depth <= -double(deepestIgnoredOverlapMm) && names.size() == 2) {
        const bool firstIsUpper = isUpperName(names.at(0));
        contacts[names.at(firstIsUpper ? 0 : 1)].push_back({ gap->upper, gap->depth });
        contacts[names.at(firstIsUpper ? 1 : 0)].push_back({ gap->lower, gap->depth });
      }
    }
    design::advanceProgress(progress, 1);
  }
  // The jaw groups let go of the attachments they borrowed as they go.
  return contacts;
}

void OSGDesignModel::colorByContactDistance(osg::Geometry* geometry, const osg::Matrixd& toWorld,
                                            const std::vector<ContactRecord>& records)
{
  const auto* vertices =
    geometry ? dynamic_cast<const osg::Vec3Array*>(geometry->getVertexArray()) : nullptr;
  if (!vertices || records.empty())
    return;
  const osg::Matrixf placement(toWorld);
  std::vector<osg::Vec3f> world;
  world.reserve(vertices->size());
  for (const osg::Vec3f& vertex : *vertices)
    world.push_back(vertex * placement);

  osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array;
  colours->reserve(world.size());
  const auto distanceTo = [](const osg::Vec3f& a, const osg::Vec3f& b) {
    return static_cast<double>((a - b).length());
  };
  const ContactRecord& first = records.front();
  for (const osg::Vec3f& point : world)
    colours->push_back(bandOf(distanceTo(point, first.point), std::abs(first.distance)));
  for (std::size_t r = 1; r < records.size(); ++r) {
    for (std::size_t v = 0; v < world.size(); ++v) {
      if ((*colours)[v] == farBand)
        (*colours)[v] =
          bandOf(distanceTo(world[v], records[r].point), std::abs(records[r].distance));
    }
  }
  geometry->setColorArray(colours.get(), osg::Array::BIND_PER_VERTEX);
  geometry->dirtyGLObjects();
}

void OSGDesignModel::clearContactColours()
{
  // Every mesh of the teeth and their attachments, hidden ones too, and whatever the analysis
  // coloured that has left its tooth since: an attachment hidden or taken off by a stage switch
  // must not come back coloured with another stage.
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_teeth) {
    for (unsigned int i = 0; i < tooth->getNumChildren(); ++i)
      design::clearVertexColours(tooth->getChild(i));
  }
  for (const osg::ref_ptr<osg::Geometry>& geometry : m_contactColoured)
    design::clearVertexColours(geometry.get());
  m_contactColoured.clear();
  m_contactsShown = false;
}

bool OSGDesignModel::detectOcclusalContacts(bool show)
{
  // A new analysis starts from plain meshes, so none keeps the colours of an earlier one.
  clearContactColours();
  if (!show) {
    emit occlusalAnalysisShown(false);
    return false;
  }
  int parts = 0;
  bool optimised = true;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_teeth) {
    for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
      ++parts;
      if (const auto* attachment = dynamic_cast<const OSGAttachmentModel*>(tooth->getChild(i)))
        optimised = optimised && attachment->isOptimized();
    }
  }
  if (!optimised) {
    const QMessageBox::StandardButton answer =
      ask(QMessageBox::Question, QStringLiteral("提示"),
          QStringLiteral("检测到未优化附件，无法进行咬合接触分析，是否立即优化附件?"),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes && optimizeAttachments())
      return detectOcclusalContacts(true);
    emit occlusalAnalysisShown(false);
    return false;
  }

  const std::unique_ptr<QProgressDialog> progress =
    createProgress(QStringLiteral("正在检测咬合接触"), QStringLiteral("检测进度"),
                   parts + 2 * static_cast<int>(m_teeth.size()));
  QCoreApplication::processEvents();

  const std::map<QString, std::vector<ContactRecord>> contacts =
    findOcclusalContacts(progress.get());
  if (contacts.empty()) {
    if (progress)
      progress->close();
    ask(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("未检测到咬合接触"),
        QMessageBox::Ok, QMessageBox::Ok);
    emit occlusalAnalysisShown(false);
    return false;
  }
  const auto colour = [this](osg::Geometry* geometry, const osg::Matrixd& toWorld,
                             const std::vector<ContactRecord>& records) {
    colorByContactDistance(geometry, toWorld, records);
    if (geometry && geometry->getColorArray())
      m_contactColoured.push_back(geometry);
  };
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_teeth) {
    const auto own = contacts.find(nameOf(tooth.get()));
    if (own != contacts.end() && tooth->getNumChildren() > 0)
      colour(firstGeometry(tooth->getChild(0)), tooth->getMatrix(), own->second);
    for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
      auto* child = dynamic_cast<osg::MatrixTransform*>(tooth->getChild(i));
      const auto list = child ? contacts.find(nameOf(child)) : contacts.end();
      if (list == contacts.end())
        continue;
      FindNodeVisitor geodes("Geode");
      child->accept(geodes);
      if (geodes.foundGeodes().empty())
        continue;
      osg::Geode* geode = geodes.foundGeodes().front().get();
      for (unsigned int d = 0; d < geode->getNumDrawables(); ++d)
        colour(geode->getDrawable(d)->asGeometry(), child->getMatrix() * tooth->getMatrix(),
               list->second);
    }
    design::advanceProgress(progress.get(), 2);
  }
  if (progress) {
    progress->setValue(progress->maximum());
    progress->close();
  }
  m_contactsShown = true;
  emit occlusalAnalysisShown(true);
  return true;
}
