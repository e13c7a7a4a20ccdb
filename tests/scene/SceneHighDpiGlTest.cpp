#include "InteractionGlFixture.h"

#include "scene/LinearMeasure.h"
#include "scene/PickNode.h"
#include "scene/PickTriangle.h"

#include <osgText/Text>

#include <QtGlobal>

namespace {

// This executable runs the view at twice the pixel density: the scale factor has to be in the
// environment before the application object exists, which the shared test main creates.
const bool highDensity = qputenv("QT_SCALE_FACTOR", "2");

class SceneHighDpiGlTest : public InteractionGlFixture
{
protected:
  // Two integer widget positions on the incisor's labial face, about 2 mm apart.
  std::pair<QPoint, QPoint> twoPointsOnTheTooth() const
  {
    const osg::Vec3d centre = m_tooth->getBound().center();
    return { toWidget(centre - osg::Vec3d(1, 1, 0)).toPoint(),
             toWidget(centre + osg::Vec3d(1, 0.5, 0)).toPoint() };
  }
};

TEST_F(SceneHighDpiGlTest, PicksAndMeasuresWhereTheUserClicks)
{
  ASSERT_TRUE(highDensity);
  ASSERT_DOUBLE_EQ(m_scene.devicePixelRatioF(), 2.0);

  const auto [first, second] = twoPointsOnTheTooth();
  click(first);
  ASSERT_EQ(m_scene.pickNode()->pickedNodes().size(), 1u);
  EXPECT_EQ(m_scene.pickNode()->pickedNodes().front().get(), m_tooth.get());

  bool firstHit = false;
  bool secondHit = false;
  const osg::Vec3d p1 = m_scene.pickWorldPoint(first.x(), first.y(), &firstHit);
  const osg::Vec3d p2 = m_scene.pickWorldPoint(second.x(), second.y(), &secondHit);
  ASSERT_TRUE(firstHit && secondHit);

  m_scene.enterMeasureMode();
  click(first);
  moveTo(second, false);
  click(second);
  const auto& measurements = m_scene.measure()->measurements();
  ASSERT_EQ(measurements.size(), 1u);
  std::string label;
  for (unsigned int i = 0; i < measurements[0]->getNumDrawables(); ++i) {
    if (const auto* text = dynamic_cast<const osgText::Text*>(measurements[0]->getDrawable(i)))
      label = text->getText().createUTF8EncodedString();
  }
  EXPECT_EQ(QString::fromStdString(label),
            QString::number((p2 - p1).length(), 'f', 2) + QStringLiteral("mm"));
  EXPECT_TRUE(m_root->containsNode(measurements[0].get()));
  m_scene.clearMeasurement();
  EXPECT_FALSE(m_root->containsNode(measurements.empty() ? nullptr : measurements[0].get()));
}

TEST_F(SceneHighDpiGlTest, AttachmentModePutsThePointOnTheClickedSurface)
{
  m_scene.enterAttachmentMode();
  const QPoint at = twoPointsOnTheTooth().first;
  // Taken before the click: afterwards the point's own sphere is in front of the surface.
  bool hit = false;
  const osg::Vec3d expected = m_scene.pickWorldPoint(at.x(), at.y(), &hit);
  ASSERT_TRUE(hit);
  click(at);
  EXPECT_EQ(m_scene.pickTriangle()->pickedTooth(), m_tooth.get());
  ASSERT_TRUE(m_scene.pickTriangle()->hasPickedPoint());
  EXPECT_NEAR((m_scene.pickTriangle()->pickedPoint() - expected).length(), 0.0, 0.05);
}

} // namespace
