/*
 * Builds the drawables of the dragger handles: an axis with an optional tip, a ring outline and a
 * square. Each public function allocates new geometry in local coordinates and returns it without
 * a transform, and no state is shared between calls. An axis is put together from `axisLine` and,
 * where the tip name is known, a shape finished by `colourTip`. The colour passed in is applied to
 * the tip alone.
 */
#include "geometry/handleGeometry.h"

#include <osg/LineWidth>
#include <osg/Material>
#include <osg/ShapeDrawable>

namespace geometry {
namespace {

constexpr float handleLineWidthPx = 8.0f;

// The line has no normals, so lighting is switched off; a lit line would be shaded by whatever
// normal happened to be current.
osg::ref_ptr<osg::Geometry> axisLine(const osg::Vec3& from, const osg::Vec3& to)
{
  osg::ref_ptr<osg::Geometry> line = new osg::Geometry;
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  vertices->push_back(from);
  vertices->push_back(to);
  line->setVertexArray(vertices);
  line->addPrimitiveSet(new osg::DrawArrays(osg::PrimitiveSet::LINES, 0, 2));
  osg::StateSet* state = line->getOrCreateStateSet();
  state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
  state->setAttributeAndModes(new osg::LineWidth(handleLineWidthPx), osg::StateAttribute::ON);
  return line;
}

// Sets the colour twice on purpose: in this colour mode the drawable's own colour replaces the
// material's ambient and diffuse values when lit, so both are kept equal.
void colourTip(osg::ShapeDrawable* tip, const osg::Vec4& colour)
{
  tip->setColor(colour);
  osg::ref_ptr<osg::Material> material = new osg::Material;
  material->setAmbient(osg::Material::FRONT_AND_BACK, colour);
  material->setDiffuse(osg::Material::FRONT_AND_BACK, colour);
  material->setColorMode(osg::Material::AMBIENT_AND_DIFFUSE);
  osg::StateSet* state = tip->getOrCreateStateSet();
  state->setAttributeAndModes(material, osg::StateAttribute::ON);
  state->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
}

} // namespace

osg::ref_ptr<osg::Geode> createAxisHandleGeode(const osg::Vec4& colour, const std::string& tip)
{
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  osg::ref_ptr<osg::ShapeDrawable> tipDrawable;
  if (tip == "cone") {
    geode->addDrawable(axisLine({ 0, 0, 0.35f }, { 0, 0, 1 }));
    // OSG places a cone by its centre of mass, a quarter of the height above the base. With height
    // 0.5 at z = 1 it spans z 0.875 to 1.375 and so covers the end of the line.
    tipDrawable = new osg::ShapeDrawable(new osg::Cone({ 0, 0, 1 }, 0.1f, 0.5f));
  } else if (tip == "box") {
    geode->addDrawable(axisLine({ 0, 0, 0 }, { 1, 0, 0 }));
    // The width is the full edge length, so the box spans x 0.94 to 1.06 around the line's end.
    tipDrawable = new osg::ShapeDrawable(new osg::Box({ 1, 0, 0 }, 0.12f));
  } else {
    geode->addDrawable(axisLine({ 0, 0, 0 }, { 1, 0, 0 }));
  }
  // Still null for a name that is neither "cone" nor "box".
  if (tipDrawable) {
    colourTip(tipDrawable, colour);
    geode->addDrawable(tipDrawable);
  }
  return geode;
}

osg::ref_ptr<osg::Geometry> createRingGeometry(float radius, int count)
{
  osg::ref_ptr<osg::Geometry> ring = new osg::Geometry;
  osg::ref_ptr<osg::Vec3Array> points = new osg::Vec3Array;
  osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
  // Keeps the step from dividing by zero; the ring then gets empty arrays and a loop of 0 points.
  if (count > 0) {
    // Single-precision stepping, as the dragger rings have always been drawn.
    const float step = 2.0f * osg::PIf / static_cast<float>(count);
    float angle = 0.0f;
    // For a count of 4 the step is a quarter turn, giving (r, 0), (0, r), (-r, 0) and (0, -r). The
    // starting point is not repeated, since the line loop joins the last point to the first.
    for (int i = 0; i < count; ++i, angle += step) {
      points->push_back({ radius * std::cos(angle), radius * std::sin(angle), 0.0f });
      normals->push_back({ std::cos(angle), std::sin(angle), 0.0f });
    }
  }
  ring->setVertexArray(points);
  ring->setNormalArray(normals, osg::Array::BIND_PER_VERTEX);
  ring->addPrimitiveSet(
    new osg::DrawArrays(osg::PrimitiveSet::LINE_LOOP, 0, static_cast<GLsizei>(points->size())));
  return ring;
}

osg::ref_ptr<osg::Geode> createPlaneHandleGeode()
{
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);

  constexpr float side = 0.35f;
  osg::ref_ptr<osg::Geometry> square = new osg::Geometry;
  osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
  // The corners follow the outline, as a quad needs. Seen from -Y they run counter-clockwise,
  // which agrees with the (0, -1, 0) normal below; reordering them would turn the face round.
  for (const osg::Vec3& corner : { osg::Vec3(0, 0, side), osg::Vec3(0, 0, 0), osg::Vec3(side, 0, 0),
                                   osg::Vec3(side, 0, side) })
    corners->push_back(corner);
  square->setVertexArray(corners);
  osg::ref_ptr<osg::Vec3Array> normal = new osg::Vec3Array;
  normal->push_back({ 0, -1, 0 });
  square->setNormalArray(normal, osg::Array::BIND_OVERALL);
  square->addPrimitiveSet(new osg::DrawArrays(osg::PrimitiveSet::QUADS, 0, 4));
  osg::StateSet* state = square->getOrCreateStateSet();
  state->setMode(GL_BLEND, osg::StateAttribute::ON);
  // Transparent drawables are drawn after the opaque ones and from back to front, so that the
  // square blends over what is already there.
  state->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
  geode->addDrawable(square);
  return geode;
}

} // namespace geometry
