/*
 * Turns gum pieces and posed teeth into meshes and geodes for printing. Gum pieces are joined by
 * buildGumBaseMesh, with or without repair, and go on either to closeGumBase, whose verdict
 * printableGumBase returns, or to an optimized geode in buildGumMesh. Teeth are added to a jaw's
 * mesh by appendPosedTooth, and mergeAttachments replaces attachment bodies in the design itself.
 */
#include "output/print/printModels.h"
#include "output/print/closedGumBase.h"
#include "output/print/weldedGeode.h"

#include "design/OSGDesignModel.h"
#include "geometry/cgal/appendWeldedMesh.h"
#include "geometry/cgal/meshRepair.h"
#include "geometry/cgal/nodeToPolyMesh.h"
#include "geometry/cgal/polyMeshToGeode.h"
#include "geometry/gum/BorderPointSet.h"
#include "geometry/occt/runGuarded.h"

#include <osg/CopyOp>
#include <osgUtil/MeshOptimizers>

#include <QString>

#include <algorithm>
#include <cmath>

namespace output {
namespace {

bool facesTheOtherWay(const std::string& name)
{
  for (const char* marker :
       { "gumsurfaceB_", "gumsurfaceC_T_", "gumsurfaceFill_End", "gumsurfaceCut2" })
    if (name.find(marker) != std::string::npos)
      return true;
  return false;
}

} // namespace

// A name with neither mark counts as upper.
bool isLowerToothName(const std::string& name)
{
  return name.find("LL") != std::string::npos || name.find("LR") != std::string::npos;
}

// Margins at 3, 5 and 4 give 5 for an upper jaw and 3 for a lower one; without sets the height is
// 0.
double jawHeight(const std::vector<BorderPointSet*>& sets, bool upper)
{
  std::vector<double> heights;
  for (const BorderPointSet* set : sets) {
    heights.push_back(set->marginFront.y());
    heights.push_back(set->marginBack.y());
  }
  if (heights.empty())
    return 0.0;
  return upper ? *std::max_element(heights.begin(), heights.end())
               : *std::min_element(heights.begin(), heights.end());
}

double jawBaseDistance(const std::vector<BorderPointSet*>& sets, bool upper)
{
  if (sets.empty())
    return 0.0;
  // The first set's base point stands for the whole jaw: a base at 17 and a highest margin of 5
  // give 12.
  return std::abs(sets.front()->baseFront.y() - jawHeight(sets, upper));
}

PolyMesh buildGumBaseMesh(osg::Group* group, const osg::Matrixd& matrix, bool repair)
{
  PolyMesh mesh;
  for (unsigned int i = 0; group && i < group->getNumChildren(); ++i) {
    osg::Node* piece = group->getChild(i);
    geometry::appendWeldedMesh(mesh, geometry::nodeToPolyMesh(piece, matrix),
                               facesTheOtherWay(piece->getName()));
  }
  if (repair) {
    geometry::repeatMeshCleanup(mesh);
    mesh = geometry::mergeDuplicateVertices(mesh);
    // Drops elements that are only marked as deleted, so hole filling works on a compact mesh.
    mesh.garbage_collection();
    geometry::fillMeshHoles(mesh, false);
  }
  return mesh;
}

bool printableGumBase(osg::Group* group, const osg::Matrixd& matrix, PolyMesh& base)
{
  base = buildGumBaseMesh(group, matrix, true);
  return closeGumBase(base);
}

osg::ref_ptr<osg::Geode> buildGumMesh(osg::Group* group, const osg::Matrixd& placement, bool repair)
{
  // Repair runs in the design's frame; the placement is applied only on the way into the geode.
  const PolyMesh mesh = buildGumBaseMesh(group, osg::Matrixd::identity(), repair);
  osg::ref_ptr<osg::Geode> geode = geometry::polyMeshToGeode(mesh, placement);
  optimizeMesh(geode.get());
  geode->setName("surface");
  return geode;
}

osg::ref_ptr<osg::Geode> weldedGeode(osg::Node* node)
{
  const PolyMesh mesh =
    geometry::mergeDuplicateVertices(geometry::nodeToPolyMesh(node, osg::Matrixd::identity()));
  return geometry::polyMeshToGeode(mesh, osg::Matrixd::identity());
}

void optimizeMesh(osg::Node* node)
{
  // The order matters: the cache pass reorders the index lists made by the first pass, and the
  // last pass sorts the vertices by the order in which those final indices use them.
  osgUtil::IndexMeshVisitor indexer;
  node->accept(indexer);
  indexer.makeMesh();
  osgUtil::VertexCacheVisitor cache;
  node->accept(cache);
  cache.optimizeVertices();
  osgUtil::VertexAccessOrderVisitor accessOrder;
  node->accept(accessOrder);
  accessOrder.optimizeOrder();
}

QStringList mergeAttachments(OSGDesignModel& design, const std::function<void()>& afterTooth)
{
  QStringList failed;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : design.teeth()) {
    // Child 0 is the tooth's own body, so attachments start at 1.
    for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
      osg::Group* attachment = tooth->getChild(i)->asGroup();
      if (!attachment || attachment->getNumChildren() == 0 ||
          !QString::fromStdString(attachment->getName()).contains("attach", Qt::CaseInsensitive))
        continue;
      osg::Node* body = attachment->getChild(0);
      osg::ref_ptr<osg::Geode> cleaned;
      const bool done = geometry::runGuarded("attachment clean-up", [&] {
        PolyMesh mesh = geometry::mergeDuplicateVertices(
          geometry::nodeToPolyMesh(body, osg::Matrixd::identity()));
        geometry::dispatchMeshRepair(mesh, true);
        cleaned = geometry::polyMeshToGeode(mesh, osg::Matrixd::identity());
      });
      // A failed attachment keeps its old body and is reported by name; the others still go ahead.
      if (!done) {
        failed << QString::fromStdString(attachment->getName());
        continue;
      }
      // The mesh carries neither name nor state, so both are taken from the old body. This has to
      // precede replaceChild, which may release that body.
      cleaned->setName(body->getName());
      if (body->getStateSet())
        cleaned->setStateSet(osg::clone(body->getStateSet(), osg::CopyOp::DEEP_COPY_ALL));
      attachment->replaceChild(body, cleaned.get());
    }
    if (afterTooth)
      afterTooth();
  }
  return failed;
}

void appendMesh(PolyMesh& mesh, const PolyMesh& piece)
{
  // Maps the piece's vertex indices to the new ones: with 100 vertices already in the mesh, piece
  // vertex 0 becomes 100. Nothing is welded to what is there.
  std::vector<PolyMesh::VertexHandle> added(piece.n_vertices());
  for (PolyMesh::VertexHandle v : piece.vertices())
    added[v.idx()] = mesh.add_vertex(piece.point(v));
  std::vector<PolyMesh::VertexHandle> corners;
  for (PolyMesh::FaceHandle face : piece.faces()) {
    corners.clear();
    for (PolyMesh::VertexHandle v : piece.fv_range(face))
      corners.push_back(added[v.idx()]);
    mesh.add_face(corners);
  }
}

void appendPosedTooth(PolyMesh& mesh, osg::MatrixTransform& tooth, const osg::Matrixd& pose,
                      const ChildShown& shown, const osg::Matrixd& frame)
{
  if (tooth.getNumChildren() == 0)
    return;
  // OSG matrices apply from left to right: the pose first, then the frame. A child's own matrix
  // goes before both.
  geometry::appendNodeToPolyMesh(mesh, tooth.getChild(0), pose * frame);
  for (unsigned int i = 1; i < tooth.getNumChildren(); ++i) {
    osg::MatrixTransform* child = tooth.getChild(i)->asTransform()
                                    ? tooth.getChild(i)->asTransform()->asMatrixTransform()
                                    : nullptr;
    if (!child || !shown(*child))
      continue;
    // The child itself may be hidden in the design; its contents are what the step carries.
    for (unsigned int j = 0; j < child->getNumChildren(); ++j)
      geometry::appendNodeToPolyMesh(mesh, child->getChild(j), child->getMatrix() * pose * frame);
  }
}

// Swings the y axis onto z: (0, 5, 0) goes to (0, 0, -5) for the upper jaw and to (0, 0, 5) for
// the lower. The base, above the upper teeth and below the lower ones in y, thus ends up at the
// bottom either way.
osg::Matrixd printFrame(bool upper)
{
  return osg::Matrixd::rotate(upper ? -osg::PI_2 : osg::PI_2, osg::X_AXIS);
}

} // namespace output
