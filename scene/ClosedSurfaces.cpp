/*
 * Remembers which tooth geometries are closed, outward-facing surfaces, each with a signature of
 * its vertex array and primitive sets. collectTeeth finds, tests and stores them; contains then
 * says yes only while the signature still matches, so a mesh marked as modified since then no
 * longer counts until it is collected again.
 */
#include "scene/ClosedSurfaces.h"

#include "geometry/isClosedOutwardSurface.h"
#include "scene/isToothNodeName.h"

#include <osg/NodeVisitor>

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

namespace {

class ToothGeometries : public osg::NodeVisitor
{
public:
  explicit ToothGeometries(std::vector<osg::Geometry*>& found)
    : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN)
    , m_found(found)
  {}

  using osg::NodeVisitor::apply;
  void apply(osg::Geometry& geometry) override
  {
    const osg::NodePath& path = getNodePath();
    // A tooth name anywhere on the path is enough, so the geometry itself need not carry one.
    if (std::any_of(path.begin(), path.end(),
                    [](const osg::Node* node) { return scene::isToothNodeName(node->getName()); }))
      m_found.push_back(&geometry);
  }

private:
  std::vector<osg::Geometry*>& m_found;
};

} // namespace

void ClosedSurfaces::collectTeeth(osg::Node& node)
{
  std::vector<osg::Geometry*> teeth;
  ToothGeometries visitor(teeth);
  node.accept(visitor);
  // Each test only reads its own geometry, so the teeth are tested side by side.
  struct Candidate
  {
    osg::Geometry* geometry;
    bool closed;
  };
  std::vector<Candidate> candidates;
  candidates.reserve(teeth.size());
  for (osg::Geometry* geometry : teeth)
    candidates.push_back({ geometry, false });
  // Each call writes the flag of its own candidate only, and blockingMap returns when all are
  // done, so the map below is filled from one thread.
  QtConcurrent::blockingMap(candidates, [](Candidate& candidate) {
    candidate.closed = geometry::isClosedOutwardSurface(*candidate.geometry);
  });
  for (const Candidate& candidate : candidates) {
    if (candidate.closed)
      m_surfaces[candidate.geometry] =
        Surface{ candidate.geometry, signatureOf(*candidate.geometry) };
  }
}

void ClosedSurfaces::clear()
{
  m_surfaces.clear();
}

bool ClosedSurfaces::contains(const osg::Drawable& drawable) const
{
  const auto found = m_surfaces.find(&drawable);
  return found != m_surfaces.end() && signatureOf(*found->second.geometry) == found->second.signature;
}

ClosedSurfaces::Signature ClosedSurfaces::signatureOf(const osg::Geometry& geometry)
{
  // Another array or primitive set changes a pointer, and dirty() on the same one raises its
  // count: stored with count 3 and now at 4, the signatures differ.
  Signature signature;
  const osg::Array* vertices = geometry.getVertexArray();
  signature.emplace_back(vertices, vertices ? vertices->getModifiedCount() : 0);
  for (const osg::ref_ptr<osg::PrimitiveSet>& primitives : geometry.getPrimitiveSetList())
    signature.emplace_back(primitives.get(), primitives->getModifiedCount());
  return signature;
}
