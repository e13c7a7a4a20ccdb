/*
 * Drives the two-click distance tool with synthetic pointer and key events over a flat slab and
 * checks what it adds to the scene. A first push stores a point, pointer movement shows a preview,
 * and a second push turns the pair into a labelled measurement. Since the slab is the root's first
 * child, the number of children tells how many measurements and previews exist. A separate capture
 * of the library's log checks that picking through existing lines stays quiet.
 */
#include "scene/LinearMeasure.h"

#include "sceneTestViews.h"

#include <gtest/gtest.h>

#include <string>

#include <osg/Notify>
#include <osg/Shape>
#include <osg/ShapeDrawable>
#include <osgText/Text>

namespace {

using scenetest::eventAt;

// The text of the label among the geode's drawables; empty without one.
std::string labelText(const osg::Geode& geode)
{
  for (unsigned int i = 0; i < geode.getNumDrawables(); ++i) {
    if (const auto* text = dynamic_cast<const osgText::Text*>(geode.getDrawable(i)))
      return text->getText().createUTF8EncodedString();
  }
  return {};
}

// Collects the notices and warnings the library logs while it lives; then restores the previous
// handler and level.
class NotifyCapture
{
public:
  // The old handler and level are read in the initialiser list, before the body replaces them. The
  // reference to the old handler keeps it alive until the destructor puts it back.
  NotifyCapture()
    : m_previousHandler(osg::getNotifyHandler())
    , m_previousLevel(osg::getNotifyLevel())
  {
    osg::setNotifyLevel(osg::NOTICE);
    osg::setNotifyHandler(m_collector.get());
  }
  ~NotifyCapture()
  {
    osg::setNotifyHandler(m_previousHandler.get());
    osg::setNotifyLevel(m_previousLevel);
  }
  const std::string& text() const { return m_collector->text; }

private:
  struct Collector : osg::NotifyHandler
  {
    void notify(osg::NotifySeverity, const char* message) override { text += message; }
    std::string text;
  };
  osg::ref_ptr<osg::NotifyHandler> m_previousHandler;
  osg::NotifySeverity m_previousLevel;
  osg::ref_ptr<Collector> m_collector = new Collector;
};

// A flat slab whose top face is the plane z = 0, seen from above.
class LinearMeasureTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_root = new osg::Group;
    auto slab = osg::ref_ptr<osg::Geode>(new osg::Geode);
    // The slab reaches from -20 to 20 in x and y, so a click at (35, 35) misses it.
    slab->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(0, 0, -1), 40, 40, 2)));
    m_root->addChild(slab.get());
    m_view = scenetest::makeTopView(m_root.get());
    m_measure = new LinearMeasure;
  }

  void send(const osg::Vec3d& at, osgGA::GUIEventAdapter::EventType type)
  {
    // The tool must report each event as not handled, even one it has used, so that other handlers
    // still receive it.
    EXPECT_FALSE(m_measure->handle(*eventAt(*m_view, at, type), *m_view));
  }

  void escape()
  {
    auto key = osg::ref_ptr<osgGA::GUIEventAdapter>(new osgGA::GUIEventAdapter);
    key->setEventType(osgGA::GUIEventAdapter::KEYDOWN);
    key->setKey(osgGA::GUIEventAdapter::KEY_Escape);
    EXPECT_FALSE(m_measure->handle(*key, *m_view));
  }

  osg::ref_ptr<osg::Group> m_root;
  osg::ref_ptr<osgViewer::Viewer> m_view;
  osg::ref_ptr<LinearMeasure> m_measure;
};

TEST_F(LinearMeasureTest, TwoClicksLeaveALabelledMeasurement)
{
  const struct
  {
    osg::Vec3d first, second;
    const char* label;
  } cases[] = {
    { osg::Vec3d(0, 0, 0), osg::Vec3d(3, 4, 0), "5.00mm" },
    { osg::Vec3d(-2, 1, 0), osg::Vec3d(-1, 1, 0), "1.00mm" },
    { osg::Vec3d(-10, -10, 0), osg::Vec3d(10, 5, 0), "25.00mm" },
  };
  // The labels are straight distances with two decimals: (0, 0) to (3, 4) gives 5.00, and the last
  // pair differs by (20, 15), which gives 25.00. The cases share one tool, so each must start
  // again from zero picked points.
  for (const auto& c : cases) {
    send(c.first, osgGA::GUIEventAdapter::PUSH);
    EXPECT_EQ(m_measure->pickedCount(), 1);
    send(c.second, osgGA::GUIEventAdapter::PUSH);
    EXPECT_EQ(m_measure->pickedCount(), 0);
    ASSERT_FALSE(m_measure->measurements().empty());
    const osg::Geode& geode = *m_measure->measurements().back();
    EXPECT_EQ(labelText(geode), c.label);
    // Line, red ball, label, green ball.
    EXPECT_EQ(geode.getNumDrawables(), 4u);
    EXPECT_TRUE(m_root->containsNode(m_measure->measurements().back().get()));
    // Between two teeth the line runs through them: every part is drawn over the (transparent)
    // teeth, whatever its colour material turns on.
    ASSERT_TRUE(geode.getStateSet());
    // The library's transparent bin is number 10, and a higher bin is drawn after it.
    EXPECT_GT(geode.getStateSet()->getBinNumber(), 10);
    for (unsigned int i = 0; i < geode.getNumDrawables(); ++i) {
      const osg::StateSet* state = geode.getDrawable(i)->getStateSet();
      ASSERT_TRUE(state);
      EXPECT_EQ(state->getMode(GL_DEPTH_TEST), osg::StateAttribute::OFF) << "drawable " << i;
    }
  }
  // The slab and three finished measurements.
  EXPECT_EQ(m_root->getNumChildren(), 4u);
  m_measure->clearMeasurements();
  EXPECT_EQ(m_root->getNumChildren(), 1u);
}

TEST_F(LinearMeasureTest, AMissKeepsTheFirstPointAndEscapeStartsAgain)
{
  send(osg::Vec3d(1, 1, 0), osgGA::GUIEventAdapter::PUSH);
  // Nothing lies under this point, so the click must neither complete the measurement nor drop its
  // first point.
  send(osg::Vec3d(35, 35, 0), osgGA::GUIEventAdapter::PUSH);
  EXPECT_EQ(m_measure->pickedCount(), 1);
  EXPECT_NEAR((osg::Vec3d(m_measure->firstPoint()) - osg::Vec3d(1, 1, 0)).length(), 0.0, 1e-3);

  // The pointer, on the near plane about 99 mm above, is within reach: a preview follows it.
  send(osg::Vec3d(5, 5, 0), osgGA::GUIEventAdapter::MOVE);
  ASSERT_NE(m_measure->preview(), nullptr);
  EXPECT_TRUE(m_root->containsNode(m_measure->preview()));
  send(osg::Vec3d(6, 5, 0), osgGA::GUIEventAdapter::MOVE);
  // The slab and the preview. A second preview beside the first would make it three.
  EXPECT_EQ(m_root->getNumChildren(), 2u) << "one preview at a time";

  escape();
  EXPECT_EQ(m_measure->pickedCount(), 0);
  EXPECT_EQ(m_measure->preview(), nullptr);
  EXPECT_EQ(m_root->getNumChildren(), 1u);

  send(osg::Vec3d(2, 2, 0), osgGA::GUIEventAdapter::PUSH);
  EXPECT_NEAR((osg::Vec3d(m_measure->firstPoint()) - osg::Vec3d(2, 2, 0)).length(), 0.0, 1e-3);
  // The second press of a quick pair arrives as DOUBLECLICK and not as PUSH. It must not leave a
  // picked point waiting.
  send(osg::Vec3d(2, 2, 0), osgGA::GUIEventAdapter::DOUBLECLICK);
  EXPECT_EQ(m_measure->pickedCount(), 0);
}

TEST_F(LinearMeasureTest, APointerBeyondReachAbandonsTheMeasurement)
{
  // The test differs from the others in the 300.0 given to the view, which puts the pointer out of
  // reach. The movement then drops the first point as well, not just the preview.
  m_view = scenetest::makeTopView(m_root.get(), 300.0);
  send(osg::Vec3d(0, 0, 0), osgGA::GUIEventAdapter::PUSH);
  send(osg::Vec3d(1, 0, 0), osgGA::GUIEventAdapter::DRAG);
  EXPECT_EQ(m_measure->pickedCount(), 0);
  EXPECT_EQ(m_measure->preview(), nullptr);
}

TEST_F(LinearMeasureTest, ResetDropsThePreviewButKeepsFinishedMeasurements)
{
  send(osg::Vec3d(0, 0, 0), osgGA::GUIEventAdapter::PUSH);
  send(osg::Vec3d(3, 4, 0), osgGA::GUIEventAdapter::PUSH);
  send(osg::Vec3d(1, 1, 0), osgGA::GUIEventAdapter::PUSH);
  send(osg::Vec3d(2, 1, 0), osgGA::GUIEventAdapter::MOVE);
  // The slab, one finished measurement and the preview of the second.
  ASSERT_EQ(m_root->getNumChildren(), 3u);
  m_measure->reset();
  EXPECT_EQ(m_root->getNumChildren(), 2u);
  EXPECT_EQ(m_measure->measurements().size(), 1u);
}

// The second click's pick passes through the preview line and earlier measurements.
TEST_F(LinearMeasureTest, PicksThroughMeasurementLinesLogNothing)
{
  // The capture is in place before the first click, so it covers the whole test.
  const NotifyCapture capture;
  send(osg::Vec3d(-5, 0, 0), osgGA::GUIEventAdapter::PUSH);
  send(osg::Vec3d(5, 0, 0), osgGA::GUIEventAdapter::PUSH);
  // This second measurement meets the first one at the origin. The final click there passes
  // through the finished line from (-5, 0) to (5, 0) and also hits the end of the preview.
  send(osg::Vec3d(0, -5, 0), osgGA::GUIEventAdapter::PUSH);
  send(osg::Vec3d(0, 0, 0), osgGA::GUIEventAdapter::MOVE);
  ASSERT_NE(m_measure->preview(), nullptr);
  send(osg::Vec3d(0, 0, 0), osgGA::GUIEventAdapter::PUSH);
  EXPECT_EQ(m_measure->measurements().size(), 2u);
  // Only messages that mention Vec3d fail the test; other notices are tolerated.
  EXPECT_EQ(capture.text().find("Vec3d"), std::string::npos) << capture.text();
}

} // namespace
