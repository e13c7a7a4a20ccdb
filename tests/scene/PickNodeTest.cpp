/*
 * Clicks on a small scene seen from above and checks which node the picker selects, recolours and
 * announces. The fixture builds named boxes, turns world points into push events and records the
 * list pointer that each pickObject signal carries. Tests can thus tell what was selected and also
 * which of the picker's lists was announced. General picking applies until a mode is set; the
 * tests use mode 1 for curve points and mode 2 for attachments.
 */
#include "scene/PickNode.h"

#include "sceneTestViews.h"

#include <gtest/gtest.h>

#include <osg/Shape>
#include <osg/ShapeDrawable>

namespace {

using scenetest::boxNode;
using scenetest::eventAt;
using scenetest::materialColour;

const osg::Vec4 selectedTooth(1.0f, 0.7f, 0.4f, 1.0f);
const osg::Vec4 normalTooth(0.94f, 0.91f, 0.82f, 1.0f);
const osg::Vec4 selectedAttachment(0.4f, 0.8f, 1.0f, 1.0f);
// An attachment with "_unedit" in its name goes back to this colour when deselected, while an
// ordinary one goes back to white.
const osg::Vec4 uneditedAttachment(0.5f, 0.5f, 1.0f, 1.0f);
const osg::Vec4 whiteAttachment(1.0f, 1.0f, 1.0f, 1.0f);

bool sameColour(const osg::Vec4& a, const osg::Vec4& b)
{
  return (a - b).length() < 1e-5f;
}

// Seen from above: a tooth named by "teeth", a tooth named by the naming scheme carrying an
// attachment on its top, a third tooth with an arch-curve point below it, a comparison curve
// point, and a bare gum geode.
class PickNodeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_root = new osg::Group;
    m_teethTooth = boxNode("teeth_UR1", osg::Vec3d(-10, 0, 0));
    m_schemeTooth = boxNode("teeth_UL1", osg::Vec3d(10, 0, 0));
    m_attachment = boxNode("teeth_UL1_attach1", osg::Vec3d(10, 0, 2.5), 1.0, false);
    m_unedited = boxNode("teeth_UL1_attach2_unedit", osg::Vec3d(11.5, 1.5, 2.5), 0.8, false);
    // Both attachments are children of the tooth, so a hit on one also has the tooth among its
    // parents. The pick mode decides which of the two is selected.
    m_schemeTooth->addChild(m_attachment.get());
    m_schemeTooth->addChild(m_unedited.get());
    m_curveTooth = boxNode("teeth_UR2", osg::Vec3d(0, 0, 0));
    // The point lies straight below the tooth at the origin, so a pick from above meets the tooth
    // first.
    m_curvePoint = boxNode("curve_U1", osg::Vec3d(0, 0, -10), 2.0, false);
    m_shadowCurve = boxNode("curve_U2_shadow", osg::Vec3d(0, 10, 0), 2.0, false);
    auto gum = osg::ref_ptr<osg::Geode>(new osg::Geode);
    gum->setName("gumsurface_U");
    gum->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(0, -10, 0), 4.0f)));
    // The shared base pointer lets the transforms and the bare geode go through one loop.
    for (osg::Node* node : std::initializer_list<osg::Node*>{
           m_teethTooth.get(), m_schemeTooth.get(), m_curveTooth.get(), m_curvePoint.get(),
           m_shadowCurve.get(), gum.get() })
      m_root->addChild(node);
    m_view = scenetest::makeTopView(m_root.get());
    m_pick = new PickNode;
    QObject::connect(m_pick.get(), &PickNode::pickObject,
                     [this](MatrixTransformList* list) { m_announced.push_back(list); });
  }

  bool click(const osg::Vec3d& at, int button = osgGA::GUIEventAdapter::LEFT_MOUSE_BUTTON)
  {
    return m_pick->handle(*eventAt(*m_view, at, osgGA::GUIEventAdapter::PUSH, button), *m_view);
  }

  osg::MatrixTransform* picked() const
  {
    // The list may be empty, and back() must not be called then.
    return m_pick->pickedNodes().empty() ? nullptr : m_pick->pickedNodes().back().get();
  }

  osg::ref_ptr<osg::Group> m_root;
  osg::ref_ptr<osg::MatrixTransform> m_teethTooth, m_schemeTooth, m_attachment, m_unedited;
  osg::ref_ptr<osg::MatrixTransform> m_curveTooth, m_curvePoint, m_shadowCurve;
  osg::ref_ptr<osgViewer::Viewer> m_view;
  osg::ref_ptr<PickNode> m_pick;
  // The list each pickObject carried, in order.
  std::vector<MatrixTransformList*> m_announced;
};

TEST_F(PickNodeTest, GeneralModeSelectsTeethAndKeepsTheSelectionOnMisses)
{
  // A push that selects something is still reported as not handled, so other handlers also see it.
  EXPECT_FALSE(click(osg::Vec3d(-10, 0, 2)));
  EXPECT_EQ(picked(), m_teethTooth.get());
  EXPECT_TRUE(sameColour(materialColour(*m_teethTooth), selectedTooth));

  // The naming scheme alone marks a tooth; the previous one gets its normal colour back.
  click(osg::Vec3d(8.5, -1.5, 2));
  EXPECT_EQ(picked(), m_schemeTooth.get());
  EXPECT_TRUE(sameColour(materialColour(*m_teethTooth), normalTooth));
  EXPECT_EQ(m_pick->pickedNodes().size(), 1u);

  // An attachment selects the tooth that carries it.
  click(osg::Vec3d(10, 0, 3));
  EXPECT_EQ(picked(), m_schemeTooth.get());
  // One signal for each selecting click. The third came although the same tooth was already
  // selected.
  EXPECT_EQ(m_announced.size(), 3u);

  // Gum, background, and the right and middle buttons leave everything as it was.
  click(osg::Vec3d(0, -10, 2));
  click(osg::Vec3d(30, 30, 0));
  click(osg::Vec3d(-10, 0, 2), osgGA::GUIEventAdapter::RIGHT_MOUSE_BUTTON);
  click(osg::Vec3d(-10, 0, 2), osgGA::GUIEventAdapter::MIDDLE_MOUSE_BUTTON);
  EXPECT_EQ(picked(), m_schemeTooth.get());
  ASSERT_EQ(m_announced.size(), 3u);
  // The signal carries the address of the picker's own list and not of a copy, so its contents
  // change with later picks.
  EXPECT_EQ(m_announced.back(), &m_pick->pickedNodes());
}

TEST_F(PickNodeTest, APushADraggerTookIsLeftAlone)
{
  auto push = eventAt(*m_view, osg::Vec3d(-10, 0, 2), osgGA::GUIEventAdapter::PUSH);
  // Marks the event as already used by an earlier handler. The picker must pass that state on by
  // returning true, and must not select the tooth under the pointer.
  push->setHandled(true);
  EXPECT_TRUE(m_pick->handle(*push, *m_view));
  EXPECT_EQ(picked(), nullptr);
}

TEST_F(PickNodeTest, AttachmentModeSelectsAttachmentsOnly)
{
  m_pick->setPickMode(2);
  click(osg::Vec3d(-10, 0, 2));
  EXPECT_EQ(picked(), nullptr);

  // The height is the top of the small box: 2.5 plus half of 0.8.
  click(osg::Vec3d(11.5, 1.5, 2.9));
  EXPECT_EQ(picked(), m_unedited.get());
  EXPECT_TRUE(sameColour(materialColour(*m_unedited), selectedAttachment));

  click(osg::Vec3d(10, 0, 3));
  EXPECT_EQ(picked(), m_attachment.get());
  // The deselected attachment returns to its own resting colour and not to the white of the other
  // one.
  EXPECT_TRUE(sameColour(materialColour(*m_unedited), uneditedAttachment));
  // Leaving attachment mode empties the selection and restores the colour, unlike the switch from
  // general to curve mode, which keeps the tooth selected.
  m_pick->setPickMode(0);
  EXPECT_TRUE(sameColour(materialColour(*m_attachment), whiteAttachment));
  EXPECT_TRUE(m_pick->pickedNodes().empty());
}

TEST_F(PickNodeTest, CurveModeFindsAPointBehindAToothButNeverAComparisonCopy)
{
  click(osg::Vec3d(-10, 0, 2));
  m_pick->setPickMode(1);
  // The tooth stays selected but loses its highlight.
  EXPECT_EQ(picked(), m_teethTooth.get());
  EXPECT_TRUE(sameColour(materialColour(*m_teethTooth), normalTooth));

  // Drops the signals of the tooth click and the mode change, so the counts below cover curve
  // clicks alone.
  m_announced.clear();
  click(osg::Vec3d(0, 0, 2));
  ASSERT_EQ(m_pick->pickedCurvePoints().size(), 1u);
  EXPECT_EQ(m_pick->pickedCurvePoints().front().get(), m_curvePoint.get());
  ASSERT_EQ(m_announced.size(), 1u);
  // Curve points have a list of their own, and the announced pointer is how a listener can tell it
  // from the tooth selection.
  EXPECT_EQ(m_announced.front(), &m_pick->pickedCurvePoints());

  // A click on the comparison point neither replaces the picked point nor sends a signal.
  click(osg::Vec3d(0, 10, 1));
  EXPECT_EQ(m_pick->pickedCurvePoints().front().get(), m_curvePoint.get());
  EXPECT_EQ(m_announced.size(), 1u);
}

TEST_F(PickNodeTest, ForgettingASelectedNodeEmptiesTheSelection)
{
  m_pick->setPickMode(2);
  click(osg::Vec3d(10, 0, 3));
  ASSERT_EQ(picked(), m_attachment.get());
  m_announced.clear();
  // Forgetting a node that is not selected returns false and sends nothing, so the two calls
  // together give one signal. That signal tells listeners that the selection is now empty.
  EXPECT_FALSE(m_pick->forgetNode(m_teethTooth.get()));
  EXPECT_TRUE(m_pick->forgetNode(m_attachment.get()));
  EXPECT_TRUE(m_pick->pickedNodes().empty());
  EXPECT_EQ(m_announced.size(), 1u);
}

} // namespace
