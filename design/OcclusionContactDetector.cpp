#include "design/OcclusionContactDetector.h"

#include "design/osgbCollision.h"
#include "geometry/FindNodeVisitor.h"
#include "geometry/toothNameLayout.h"

#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/Gimpact/btGImpactCollisionAlgorithm.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>

#include <osg/MatrixTransform>

#include <algorithm>
#include <vector>

namespace {

// A pair counts as overlapping when Bullet's distance is below -0.1 mm. Each convex shape is
// inflated by its collision margin, so with two margins of 0.05 mm the reported penetration is
// the geometric overlap of the two crowns.
constexpr double contactOffsetMm = 0.1;
constexpr btScalar convexMarginMm = 0.05;
constexpr btScalar worldHalfExtentMm = 10000;
constexpr unsigned short maxGroupObjects = 1000;
// A pair world holds two hulls and meets at most one pair of them, so a pool entry or two is all
// it ever takes; Bullet's default pools (about 4.4 MB, written through when built) would make
// every pair detector of a case cost more than its teeth. Should a pool run dry, Bullet takes
// the entry from the heap, so the size never changes a result.
constexpr unsigned short pairObjects = 2;
constexpr int pairPoolEntries = 2;

btDefaultCollisionConstructionInfo pairPools()
{
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = pairPoolEntries;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = pairPoolEntries;
  return pools;
}

QString nameOf(const osg::Node* node)
{
  return QString::fromStdString(node->getName());
}

QChar jawLetter(const QString& name)
{
  return name.size() > geometry::toothJawIndex ? name.at(geometry::toothJawIndex) : QChar();
}

} // namespace

// Owns everything Bullet needs for one detector. Members are declared in construction order so
// the world goes first on destruction, then the objects and shapes it referred to.
struct OcclusionContactDetector::World
{
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{ &configuration };
  btAxisSweep3 broadphase;
  std::vector<std::unique_ptr<btTriangleMesh>> meshes;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  btCollisionWorld world{ &dispatcher, &broadphase, &configuration };

  World(const btDefaultCollisionConstructionInfo& pools, unsigned short maxObjects)
    : configuration(pools)
    , broadphase(btVector3(-worldHalfExtentMm, -worldHalfExtentMm, -worldHalfExtentMm),
                 btVector3(worldHalfExtentMm, worldHalfExtentMm, worldHalfExtentMm), maxObjects)
  {
    btGImpactCollisionAlgorithm::registerAlgorithm(&dispatcher);
  }
  ~World()
  {
    for (auto& object : objects)
      world.removeCollisionObject(object.get());
  }
};

OcclusionContactDetector::OcclusionContactDetector(osg::Node* a, osg::Node* b)
  : m_world(std::make_unique<World>(pairPools(), pairObjects))
  , m_pairMode(true)
{
  for (osg::Node* tooth : { a, b }) {
    auto* transform = tooth ? tooth->asTransform() : nullptr;
    auto* matrixTransform = transform ? transform->asMatrixTransform() : nullptr;
    osg::Node* mesh = matrixTransform && matrixTransform->getNumChildren() > 0
                        ? matrixTransform->getChild(0)
                        : nullptr;
    addNodeObject(mesh, matrixTransform ? matrixTransform->getMatrix() : osg::Matrixd(), true);
  }
  requery();
}

OcclusionContactDetector::OcclusionContactDetector(const MatrixTransformList& teeth)
  : m_world(std::make_unique<World>(btDefaultCollisionConstructionInfo(), maxGroupObjects))
{
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth) {
    if (!tooth || tooth->getNumChildren() == 0)
      continue;
    m_objectNames[addNodeObject(tooth->getChild(0), tooth->getMatrix(), false)] = nameOf(tooth);
    for (unsigned i = 1; i < tooth->getNumChildren(); ++i) {
      auto* child = dynamic_cast<osg::MatrixTransform*>(tooth->getChild(i));
      if (!child || child->getNodeMask() != 1)
        continue;
      FindNodeVisitor geodes("Geode");
      child->accept(geodes);
      if (geodes.foundGeodes().empty())
        continue;
      const int index = addNodeObject(geodes.foundGeodes().front().get(),
                                      child->getMatrix() * tooth->getMatrix(), false);
      m_objectNames[index] = nameOf(child);
    }
  }
  requery();
}

OcclusionContactDetector::~OcclusionContactDetector() = default;

// Pair detectors use the convex hull of each tooth: its penetration depth converges to the true
// overlap, while a triangle-mesh pair reports per-triangle depths that shrink as meshes get
// finer. Group detectors keep the concave mesh, since occlusal contacts lie in the fissures.
int OcclusionContactDetector::addNodeObject(osg::Node* node, const osg::Matrixd& matrix,
                                            bool convex)
{
  std::unique_ptr<btCollisionShape> shape;
  if (convex) {
    auto hull = osgbCollision::convexHullFromNode(node);
    hull->setMargin(convexMarginMm);
    shape = std::move(hull);
  } else if (auto mesh = osgbCollision::triangleMeshFromNode(node)) {
    auto gimpact = std::make_unique<btGImpactMeshShape>(mesh.get());
    gimpact->updateBound();
    m_world->meshes.push_back(std::move(mesh));
    shape = std::move(gimpact);
  } else {
    shape = osgbCollision::convexHullFromNode(nullptr); // no triangles: touches nothing
  }

  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(shape.get());
  object->setWorldTransform(osgbCollision::asBtTransform(matrix));
  object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  m_world->world.addCollisionObject(object.get());
  m_world->shapes.push_back(std::move(shape));
  m_world->objects.push_back(std::move(object));
  return m_world->world.getNumCollisionObjects() - 1;
}

double OcclusionContactDetector::penetrationDepth() const
{
  return m_value < 0 ? -m_value : 0.0;
}

void OcclusionContactDetector::setObjectATransform(const osg::Matrixd& matrix)
{
  if (m_pairMode)
    m_world->objects.at(0)->setWorldTransform(osgbCollision::asBtTransform(matrix));
}

void OcclusionContactDetector::setObjectBTransform(const osg::Matrixd& matrix)
{
  if (m_pairMode)
    m_world->objects.at(1)->setWorldTransform(osgbCollision::asBtTransform(matrix));
}

osg::Matrixd OcclusionContactDetector::objectATransform() const
{
  return m_pairMode ? osgbCollision::asOsgMatrix(m_world->objects.at(0)->getWorldTransform())
                    : osg::Matrixd();
}

osg::Matrixd OcclusionContactDetector::objectBTransform() const
{
  return m_pairMode ? osgbCollision::asOsgMatrix(m_world->objects.at(1)->getWorldTransform())
                    : osg::Matrixd();
}

void OcclusionContactDetector::requery()
{
  m_contacts.clear();
  m_world->world.updateAabbs();
  m_world->world.performDiscreteCollisionDetection();
  collectContacts();
}

void OcclusionContactDetector::collectContacts()
{
  btDispatcher* dispatcher = m_world->world.getDispatcher();
  const int manifoldCount = dispatcher->getNumManifolds();
  if (m_pairMode) {
    // The deepest point decides; the order Bullet reports points in carries no meaning.
    bool any = false;
    double deepest = 0;
    for (int m = 0; m < manifoldCount; ++m) {
      const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
      for (int p = 0; p < manifold->getNumContacts(); ++p) {
        const double distance = manifold->getContactPoint(p).getDistance();
        deepest = any ? std::min(deepest, distance) : distance;
        any = true;
      }
    }
    m_value = any ? deepest + contactOffsetMm : 0.0;
    m_inContact = m_value < 0;
    return;
  }

  for (int m = 0; m < manifoldCount; ++m) {
    const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
    const int indexA = manifold->getBody0()->getWorldArrayIndex();
    const int indexB = manifold->getBody1()->getWorldArrayIndex();
    const auto nameA = m_objectNames.find(indexA);
    const auto nameB = m_objectNames.find(indexB);
    if (nameA == m_objectNames.end() || nameB == m_objectNames.end() ||
        jawLetter(nameA->second) == jawLetter(nameB->second))
      continue;
    const QString key = nameA->second + "-" + nameB->second;
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      m_contacts.emplace(key, ContactPoint{ osgbCollision::asOsgVec3(point.getPositionWorldOnA()),
                                            osgbCollision::asOsgVec3(point.getPositionWorldOnB()),
                                            osgbCollision::asOsgVec3(point.m_normalWorldOnB),
                                            point.getDistance() });
    }
  }
}
