#include "createSampleAttachment.h"

#include "geometry/descriptionPoint.h"

#include <osg/Geode>
#include <osg/Geometry>

namespace samplecase {
namespace {

// The default rectangle of a tooth of size 8: half length 1.60, half width 0.89, depth 1.00 mm,
// optimised, as every attachment of a staged case is (a stage is added only after optimising).
const char* const bodyName = "TRAPEZIUM_1.60_1.60_0.89_1.00_0.50_0.50_1";
constexpr double halfLengthMm = 1.60;
constexpr double halfWidthMm = 0.89;
constexpr double depthMm = 1.00;
// How far the attachment sits out from the crown centre along the facial direction.
constexpr double facialOffsetMm = 3.5;

osg::ref_ptr<osg::Geode> boxBody()
{
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  for (int i = 0; i < 8; ++i) {
    vertices->push_back(osg::Vec3((i & 1) ? halfLengthMm : -halfLengthMm,
                                  (i & 2) ? halfWidthMm : -halfWidthMm, (i & 4) ? depthMm : 0.0));
  }
  // Two outward counter-clockwise triangles per face of the box.
  const unsigned int faces[12][3] = { { 0, 2, 1 }, { 1, 2, 3 }, { 4, 5, 6 }, { 5, 7, 6 },
                                      { 0, 1, 4 }, { 1, 5, 4 }, { 2, 6, 3 }, { 3, 6, 7 },
                                      { 0, 4, 2 }, { 2, 4, 6 }, { 1, 3, 5 }, { 3, 7, 5 } };
  osg::ref_ptr<osg::DrawElementsUInt> triangles = new osg::DrawElementsUInt(GL_TRIANGLES);
  for (const auto& face : faces)
    triangles->insert(triangles->end(), face, face + 3);
  osg::ref_ptr<osg::Geometry> mesh = new osg::Geometry;
  mesh->setVertexArray(vertices.get());
  mesh->addPrimitiveSet(triangles.get());
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(mesh.get());
  return geode;
}

} // namespace

osg::ref_ptr<osg::MatrixTransform> createSampleAttachment(const osg::MatrixTransform& tooth,
                                                          const std::string& name, bool shown)
{
  osg::Vec3d x = geometry::descriptionPoint(&tooth, 1) - geometry::descriptionPoint(&tooth, 0);
  const osg::Vec3d down =
    geometry::descriptionPoint(&tooth, 3) - geometry::descriptionPoint(&tooth, 2);
  osg::Vec3d z = down ^ x;
  osg::Vec3d y = z ^ x;
  osg::Matrixd placement;
  if (x.normalize() > 0.0 && y.normalize() > 0.0 && z.normalize() > 0.0) {
    placement.set(x.x(), x.y(), x.z(), 0.0, y.x(), y.y(), y.z(), 0.0, z.x(), z.y(), z.z(), 0.0, 0.0,
                  0.0, 0.0, 1.0);
  } else {
    z = osg::Vec3d();
  }
  const osg::Vec3d centre =
    geometry::descriptionPoint(&tooth, geometry::scannedCentreDescription) + z * facialOffsetMm;
  placement.setTrans(centre);

  osg::ref_ptr<osg::Group> body = new osg::Group;
  body->setName(bodyName);
  body->addChild(boxBody().get());
  osg::ref_ptr<osg::MatrixTransform> attachment = new osg::MatrixTransform(placement);
  attachment->setName(name);
  attachment->setNodeMask(shown ? 1u : 0u);
  attachment->addChild(body.get());
  return attachment;
}

} // namespace samplecase
