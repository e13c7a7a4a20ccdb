/*
 * Checks the state and shapes produced by the builders for materials, drag handles, rings, markers
 * and labels. The tests read attributes, vertex arrays and shapes back from the finished nodes, so
 * nothing is drawn and no window is opened. Two small helpers do the casts and give null when the
 * material or a vertex array of the expected type is absent, which the tests can assert before
 * using the result.
 */
#include "geometry/createSphereMarker.h"
#include "geometry/createTextLabel.h"
#include "geometry/handleGeometry.h"
#include "geometry/materials.h"

#include <osg/BlendColor>
#include <osg/BlendFunc>
#include <osg/LineWidth>
#include <osg/Material>
#include <osg/ShapeDrawable>

#include <gtest/gtest.h>

namespace {

const osg::Material* materialOf(const osg::StateSet* state)
{
  return dynamic_cast<const osg::Material*>(state->getAttribute(osg::StateAttribute::MATERIAL));
}

// The drawable must be a geometry, because the result of asGeometry() is used unchecked.
const osg::Vec3Array* verticesOf(const osg::Drawable* drawable)
{
  return dynamic_cast<const osg::Vec3Array*>(drawable->asGeometry()->getVertexArray());
}

} // namespace

TEST(materials, aSecondColourReplacesTheFirst)
{
  osg::ref_ptr<osg::StateSet> state = new osg::StateSet;
  geometry::setMaterialColor(state, 1, 0, 0, 1);
  geometry::setMaterialColor(state, 0.94, 0.91, 0.82, 1);
  // Attributes are keyed by type, so setting a second material must leave one entry rather than
  // two.
  EXPECT_EQ(state->getAttributeList().size(), 1u);
  const osg::Material* material = materialOf(state);
  ASSERT_TRUE(material);
  // Reading diffuse from the back and ambient from the front samples both faces with two checks.
  EXPECT_EQ(material->getDiffuse(osg::Material::BACK), osg::Vec4(0.94f, 0.91f, 0.82f, 1));
  EXPECT_EQ(material->getAmbient(osg::Material::FRONT), osg::Vec4(0.94f, 0.91f, 0.82f, 1));
  EXPECT_EQ(material->getColorMode(), osg::Material::AMBIENT_AND_DIFFUSE);
  EXPECT_EQ(state->getMode(GL_DEPTH_TEST), osg::StateAttribute::ON);
}

TEST(materials, translucentMaterialBlendsByConstantAlphaUnlit)
{
  osg::ref_ptr<osg::StateSet> state = new osg::StateSet;
  geometry::setTranslucentMaterial(state, 0.2, 0.4, 0.6, 0.3);
  // PROTECTED keeps an overriding state higher in the scene from turning lighting back on.
  EXPECT_EQ(state->getMode(GL_LIGHTING), osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
  EXPECT_EQ(state->getMode(GL_BLEND), osg::StateAttribute::ON);
  EXPECT_EQ(state->getRenderingHint(), osg::StateSet::TRANSPARENT_BIN);
  auto* blend = dynamic_cast<osg::BlendFunc*>(state->getAttribute(osg::StateAttribute::BLENDFUNC));
  ASSERT_TRUE(blend);
  // These factors take alpha from the blend colour, not from the fragment, so the BlendColor
  // attribute checked below has to accompany them.
  EXPECT_EQ(blend->getSource(), GLenum(osg::BlendFunc::CONSTANT_ALPHA));
  EXPECT_EQ(blend->getDestinationAlpha(), GLenum(osg::BlendFunc::ONE_MINUS_CONSTANT_ALPHA));
  auto* colour =
    dynamic_cast<osg::BlendColor*>(state->getAttribute(osg::StateAttribute::BLENDCOLOR));
  ASSERT_TRUE(colour);
  EXPECT_EQ(colour->getConstantColor(), osg::Vec4(0.2f, 0.4f, 0.6f, 0.3f));
  ASSERT_TRUE(materialOf(state));
}

TEST(handleGeometry, axisTipsRunAlongTheirAxes)
{
  const osg::Vec4 red(1, 0, 0, 1);
  auto box = geometry::createAxisHandleGeode(red, "box");
  ASSERT_EQ(box->getNumDrawables(), 2u);
  // The box handle lies along x, with its tip centred on the end of the line.
  EXPECT_EQ(verticesOf(box->getDrawable(0))->back(), osg::Vec3(1, 0, 0));
  auto* boxTip = dynamic_cast<osg::ShapeDrawable*>(box->getDrawable(1));
  ASSERT_TRUE(boxTip);
  auto* tipBox = dynamic_cast<const osg::Box*>(boxTip->getShape());
  ASSERT_TRUE(tipBox);
  EXPECT_EQ(tipBox->getCenter(), osg::Vec3(1, 0, 0));
  EXPECT_EQ(tipBox->getHalfLengths(), osg::Vec3(0.06f, 0.06f, 0.06f));
  EXPECT_EQ(boxTip->getColor(), red);

  auto cone = geometry::createAxisHandleGeode(red, "cone");
  ASSERT_EQ(cone->getNumDrawables(), 2u);
  // The cone handle runs along z instead, and its line starts at 0.35, away from the origin.
  EXPECT_EQ(verticesOf(cone->getDrawable(0))->front(), osg::Vec3(0, 0, 0.35f));
  EXPECT_EQ(verticesOf(cone->getDrawable(0))->back(), osg::Vec3(0, 0, 1));
  auto* width = dynamic_cast<const osg::LineWidth*>(
    cone->getDrawable(0)->getStateSet()->getAttribute(osg::StateAttribute::LINEWIDTH));
  ASSERT_TRUE(width);
  EXPECT_EQ(width->getWidth(), 8.0f);

  // An unrecognised tip name leaves just one drawable instead of failing.
  EXPECT_EQ(geometry::createAxisHandleGeode(red, "sphere")->getNumDrawables(), 1u);
}

TEST(handleGeometry, ringPointsLieOnTheCircle)
{
  auto ring = geometry::createRingGeometry(2.0f, 4);
  const osg::Vec3Array* points = verticesOf(ring);
  ASSERT_EQ(points->size(), 4u);
  // Four segments put points at 0, 90, 180 and 270 degrees. The first is not repeated because a
  // line loop closes itself, and the tolerance absorbs the rounding of sine and cosine.
  const osg::Vec3 expected[] = { { 2, 0, 0 }, { 0, 2, 0 }, { -2, 0, 0 }, { 0, -2, 0 } };
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(((*points)[i] - expected[i]).length(), 0, 1e-6) << i;
  EXPECT_EQ(ring->getPrimitiveSet(0)->getMode(), GLenum(osg::PrimitiveSet::LINE_LOOP));

  // Zero and negative counts must give an empty ring that still has its vertex array and primitive
  // set.
  for (int empty : { 0, -3 }) {
    auto none = geometry::createRingGeometry(2.0f, empty);
    EXPECT_TRUE(verticesOf(none)->empty());
    EXPECT_EQ(none->getPrimitiveSet(0)->getNumIndices(), 0u);
  }
}

TEST(nodeBuilders, sphereMarkerAndLabel)
{
  auto marker = geometry::createSphereMarker({ 1, 2, 3 }, { 0.6, 0.6, 1, 1 }, 0.25);
  ASSERT_EQ(marker->getNumDrawables(), 1u);
  auto* sphere = dynamic_cast<const osg::Sphere*>(
    static_cast<osg::ShapeDrawable*>(marker->getDrawable(0))->getShape());
  ASSERT_TRUE(sphere);
  EXPECT_EQ(sphere->getCenter(), osg::Vec3(1, 2, 3));
  EXPECT_EQ(sphere->getRadius(), 0.25f);
  EXPECT_TRUE(materialOf(marker->getStateSet()));

  // The non-ASCII characters show that the text survives conversion to UTF-8. The final flag adds
  // the outline; without it the filled background remains, as the last check shows.
  auto label = geometry::createTextLabel({ 0, 0, 5 }, QStringLiteral("0.3mm 上左3"), true);
  EXPECT_EQ(label->getText().createUTF8EncodedString(), "0.3mm 上左3");
  EXPECT_EQ(label->getDrawMode(), osgText::Text::TEXT | osgText::Text::FILLEDBOUNDINGBOX |
                                   osgText::Text::BOUNDINGBOX);
  EXPECT_EQ(label->getPosition(), osg::Vec3(0, 0, 5));
  // Read-outs lie over the teeth: no depth test, and drawn after the transparent teeth.
  EXPECT_EQ(label->getStateSet()->getMode(GL_DEPTH_TEST), osg::StateAttribute::OFF);
  EXPECT_EQ(label->getStateSet()->getRenderBinMode(), osg::StateSet::USE_RENDERBIN_DETAILS);
  // Bin 10 is the one OSG uses for transparent objects, and higher bins are drawn later.
  EXPECT_GT(label->getStateSet()->getBinNumber(), 10);
  // Screen coordinates keep the text the same size on screen at any zoom.
  EXPECT_EQ(label->getCharacterSizeMode(), osgText::Text::SCREEN_COORDS);
  ASSERT_TRUE(label->getFont());
  EXPECT_NE(label->getFont()->getFileName().find("LiberationSans"), std::string::npos);
  EXPECT_EQ(geometry::createTextLabel({}, "x", false)->getDrawMode(),
            osgText::Text::TEXT | osgText::Text::FILLEDBOUNDINGBOX);
}
