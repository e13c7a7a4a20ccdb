/*
 * Runs the real view in a shown window with the sample case and checks loading, clearing, picking,
 * dragging and colouring end to end. The fixture passes picks to the dragger manager, as the main
 * window does, so a simulated click followed by a drag travels through the scene to the design
 * model and back to teeth and gum. Results are read from node matrices, vertex snapshots, signal
 * spies and pixels of a captured frame. Drawing has to be forced with frame() before captured
 * pixels or dragger positions can be used. The settings store outlives a test, so the test that
 * writes to it removes its key again.
 */
#include "tests/design/caseScene.h"

#include "app/OpenCase.h"
#include "design/OSGDesignModel.h"
#include "design/toothWorldCentre.h"
#include "platform/appSettings.h"
#include "scene/BaseDragger.h"
#include "scene/DraggerManager.h"
#include "scene/LinearMeasure.h"
#include "scene/PickNode.h"
#include "scene/PickTriangle.h"
#include "scene/QtOSGScene.h"
#include "scene/SceneManipulator.h"
#include "scene/SceneViewer.h"

#include "screenPoints.h"

#include <gtest/gtest.h>

#include <osg/Geometry>
#include <osg/Image>
#include <osgManipulator/Dragger>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// Kept small, and the pixel thresholds below are fractions of this area: 640 x 480 is 307200
// pixels.
constexpr int viewWidth = 640;
constexpr int viewHeight = 480;

// The real view with the load's progress dialog kept off screen: the load must not wait for a
// modal window, and the range it asks for is recorded.
class CaseScene : public QtOSGScene
{
public:
  // The null cancel text gives a dialog without a cancel button. The caller owns the result.
  std::unique_ptr<QProgressDialog> createLoadProgress(int maximum) override
  {
    m_progressMaximum = maximum;
    return std::make_unique<QProgressDialog>(QString(), QString(), 0, maximum);
  }
  // Reaches past the override above, so that the dialog users see can be tested as well.
  std::unique_ptr<QProgressDialog> defaultLoadProgress(int maximum)
  {
    return QtOSGScene::createLoadProgress(maximum);
  }

  // Stays -1 until a load asks for a dialog.
  int m_progressMaximum = -1;
};

// Names come in child order, so a comparison also notices a reordering.
std::vector<std::string> childNames(const osg::Group* group)
{
  std::vector<std::string> names;
  for (unsigned int i = 0; i < group->getNumChildren(); ++i)
    names.push_back(group->getChild(i)->getName());
  return names;
}

// Compared as a whole list, this shows a leftover handler as well as a missing one.
std::vector<std::string> handlerNames(SceneViewer* viewer)
{
  std::vector<std::string> names;
  for (const auto& handler : viewer->getEventHandlers())
    names.push_back(handler->getName());
  return names;
}

// All vertices of the drawables under a node, for telling whether a gum surface was rebuilt.
std::vector<osg::Vec3> surfaceVertices(osg::Node* node)
{
  // Coordinates are taken as stored, without the transforms above them. Moving a node therefore
  // leaves the result unchanged, while rewriting its vertices changes it.
  std::vector<osg::Vec3> points;
  osg::Group* group = node->asGroup();
  if (osg::Geometry* geometry = node->asGeometry()) {
    if (const auto* vertices = dynamic_cast<const osg::Vec3Array*>(geometry->getVertexArray()))
      points.insert(points.end(), vertices->begin(), vertices->end());
    // Double vertices are narrowed to float so that both kinds of array end up in one list. Arrays
    // of another type add nothing.
    if (const auto* vertices = dynamic_cast<const osg::Vec3dArray*>(geometry->getVertexArray()))
      for (const osg::Vec3d& vertex : *vertices)
        points.push_back(vertex);
  }
  // Children are visited in order, so two snapshots of an untouched surface are equal element by
  // element.
  if (group) {
    for (unsigned int i = 0; i < group->getNumChildren(); ++i) {
      const std::vector<osg::Vec3> child = surfaceVertices(group->getChild(i));
      points.insert(points.end(), child.begin(), child.end());
    }
  }
  return points;
}

class SceneCaseGlTest : public ::testing::Test
{
protected:
  // Waits for the window to be exposed before anything is drawn. A failed assertion here keeps the
  // test body from running.
  void SetUp() override
  {
    m_scene.resize(viewWidth, viewHeight);
    m_scene.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_scene));
    m_case = testcase::caseScene("sample");
    ASSERT_TRUE(m_case.valid());
    // What the main window does with a pick: the draggers act on the selection.
    QObject::connect(m_scene.pickNode(), &PickNode::pickObject, [this](MatrixTransformList* list) {
      // Hands over the whole selection, so the manager's targets follow it at every pick.
      m_scene.draggerManager()->setTargets(*list);
    });
  }

  // Draws a frame at once instead of waiting for the event loop; the grabbed picture itself is
  // dropped.
  void frame() { m_scene.grabFramebuffer(); }

  // The result is in widget coordinates; multiply by the device pixel ratio before indexing a
  // captured picture.
  QPointF toWidget(const osg::Vec3d& world) const { return widgetPointOf(m_scene, world); }

  // Callers check for null before using the tooth.
  osg::MatrixTransform* tooth(const std::string& name) const
  {
    return testcase::toothNamed(*m_open.designModel(), name);
  }

  CaseScene m_scene;
  // Built on m_scene, so it must be declared after it; members are destroyed in reverse, which
  // lets the scene outlive it.
  OpenCase m_open{ m_scene };
  osg::ref_ptr<osg::Group> m_case;
};

TEST_F(SceneCaseGlTest, TheSampleCaseIsShownAndClearingLeavesTheFreshView)
{
  // Counted before the load, so the expected progress range rests on the case as it was handed
  // over.
  const unsigned int caseChildren = m_case->getNumChildren();
  ASSERT_TRUE(m_scene.loadCase(m_case.get()));
  // The range is one step per child of the case plus 20 more.
  EXPECT_EQ(m_scene.m_progressMaximum, static_cast<int>(caseChildren) + 20);
  // A busy cursor left on the override stack would stay for the whole application.
  EXPECT_FALSE(QApplication::overrideCursor());

  OSGDesignModel* model = m_open.designModel();
  osg::Group* root = m_scene.viewer()->getSceneData()->asGroup();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(childNames(root).size(), 5u);
  // The places under the root are fixed: the model, the compare group and the original curves
  // follow the first child.
  EXPECT_EQ(root->getChild(1), model);
  EXPECT_EQ(root->getChild(2), m_scene.compareGroup());
  EXPECT_EQ(root->getChild(3), m_scene.originalCurveGroup());
  EXPECT_TRUE(m_scene.hasModel("DESIGNMODEL"));
  EXPECT_EQ(model->teeth().size(), 28u);
  EXPECT_GT(model->upperJaw().surface->getNumChildren(), 0u);
  EXPECT_GT(model->lowerJaw().surface->getNumChildren(), 0u);
  EXPECT_TRUE(model->realTimeGum());

  // Home: the eye 2.5 radii above the centre, then the top view; zoom bounded by 0.6 radii.
  const osg::BoundingSphere bound = model->getBound();
  osg::Vec3d eye, centre, up;
  m_scene.manipulator()->getHomePosition(eye, centre, up);
  EXPECT_NEAR(
    (eye - (osg::Vec3d(bound.center()) + osg::Vec3d(0, 0, 2.5 * bound.radius()))).length(), 0.0,
    1e-3);
  EXPECT_NEAR(m_scene.manipulator()->referenceDistance(), 0.6 * bound.radius(), 1e-3);
  // The manipulator's matrix maps from the camera to the world, so its translation is the eye. The
  // tolerance grows with the radius because the view is computed at the model's scale.
  const osg::Vec3d viewEye = m_scene.manipulator()->getMatrix().getTrans();
  EXPECT_NEAR((viewEye - eye).length(), 0.0, 1e-3 * bound.radius());

  // The picture: teeth and gum each cover a fair share of the view.
  osg::ref_ptr<osg::Image> image = m_scene.captureScreen();
  // The image has to be requested before this frame and read after it; the callback is then
  // removed so that later frames do not go through it.
  frame();
  m_scene.removeCaptureCallback();
  ASSERT_EQ(image->s(), viewWidth);
  ASSERT_EQ(image->t(), viewHeight);
  // This QImage only wraps the captured buffer. mirrored() then makes its own copy and turns the
  // rows over, since OpenGL delivers the bottom row first.
  QImage picture(image->data(), image->s(), image->t(), QImage::Format_RGBA8888);
  picture = picture.mirrored();
  picture.save(QDir(QStringLiteral(SCENE_TEST_OUTPUT)).filePath("sampleCaseHome.png"));
  int toothPixels = 0;
  int gumPixels = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      // For example, (200, 190, 170) has r - g = 10 and g - b = 20 and counts as tooth; (150, 100,
      // 95) has r - g = 50 and counts as gum. Differences between 25 and 35 fall to neither, which
      // keeps the two counts apart.
      const int r = c.red(), g = c.green(), b = c.blue();
      // Teeth: bright ivory, red and green close, blue lower; gum: pink, red well above green.
      if (r > 120 && r - g < 25 && g - b > 8)
        ++toothPixels;
      else if (r > 60 && r - g > 35 && std::abs(g - b) < 40)
        ++gumPixels;
    }
  }
  // Teeth and gum must each exceed 15360 pixels and together stay below 276480, so a view filled
  // by a single surface fails too.
  const int total = viewWidth * viewHeight;
  EXPECT_GT(toothPixels, total / 20) << toothPixels;
  EXPECT_GT(gumPixels, total / 20) << gumPixels;
  EXPECT_LT(toothPixels + gumPixels, total * 9 / 10);

  // Wired: the design model's reports reach the view, the draggers' the model.
  QSignalSpy cosine(&m_scene, &QtOSGScene::updateCosine);
  // Emitting the signal by hand tests the connection without a drag. A count of 2 would mean it
  // was connected twice.
  emit model->updateCosine(QStringLiteral("teeth_UR1"), 1.0, 0.1);
  EXPECT_EQ(cosine.count(), 1);
  // A released upper incisor reshapes the upper gum only.
  const std::vector<osg::Vec3> upperBefore = surfaceVertices(model->upperJaw().surface.get());
  const std::vector<osg::Vec3> lowerBefore = surfaceVertices(model->lowerJaw().surface.get());
  ASSERT_FALSE(upperBefore.empty());
  emit m_scene.moveDragger()->updateNurbsSurface(QStringLiteral("teeth_UR1"),
                                                 osg::Matrixd::translate(0.5, 0.0, 0.0));
  EXPECT_NE(surfaceVertices(model->upperJaw().surface.get()), upperBefore);
  // Exact equality of all vertices shows that the lower gum was left alone.
  EXPECT_EQ(surfaceVertices(model->lowerJaw().surface.get()), lowerBefore);

  // In attachment mode, then cleared: the fresh view again.
  m_scene.setTreatmentOpinion(QStringLiteral("意见"));
  // Each of these steps leaves something for clearScene to undo: the opinion set above marks the
  // case modified, the mode adds the PICKTRI handler, and continuous update sets a flag.
  m_scene.enterAttachmentMode();
  m_scene.setContinuousUpdate(true);
  ASSERT_TRUE(m_scene.hasEventHandler("PICKTRI"));
  m_scene.clearScene();

  EXPECT_STREQ(m_scene.viewer()->getSceneData()->className(), "Projection");
  // The pointer was taken before the clear: the root stays the same object and loses its case
  // children.
  EXPECT_EQ(root->getNumChildren(), 1u);
  EXPECT_EQ(handlerNames(m_scene.viewer()), std::vector<std::string>{ "PICKNODE" });
  EXPECT_FALSE(m_scene.isModified());
  EXPECT_EQ(m_scene.designMode(), GeneralDesignMode);
  EXPECT_FALSE(m_scene.continuousUpdate());
  // The model is emptied, not replaced, so this pointer remains usable for the loads below.
  EXPECT_TRUE(model->teeth().empty());
  EXPECT_EQ(model->getNumChildren(), 0u);

  // Unwired: a design loaded behind the view's back no longer hears the draggers.
  ASSERT_TRUE(model->loadDesign(testcase::caseScene("sample").get(), true, nullptr));
  // Taken after the direct load, so a change could come only from the signal emitted next.
  const std::vector<osg::Vec3> unwiredGum = surfaceVertices(model->upperJaw().surface.get());
  // The move dragger served for the wired check above; here the rotate dragger must have lost its
  // connection.
  emit m_scene.rotateDragger()->updateNurbsSurface(QStringLiteral("teeth_UR1"),
                                                   osg::Matrixd::translate(0.5, 0.0, 0.0));
  EXPECT_EQ(surfaceVertices(model->upperJaw().surface.get()), unwiredGum);

  // A second case loads into the same members, in general design mode.
  ASSERT_TRUE(m_scene.loadCase(testcase::caseScene("sample").get()));
  EXPECT_EQ(model->teeth().size(), 28u);
  EXPECT_EQ(handlerNames(m_scene.viewer()), std::vector<std::string>{ "PICKNODE" });
  EXPECT_EQ(root->getNumChildren(), 5u);
  emit model->updateCosine(QStringLiteral("teeth_UR1"), 1.0, 0.1);
  // The spy counts over the whole test: one from the first load and one from this one. Connections
  // left over from the first load would make it more.
  EXPECT_EQ(cosine.count(), 2);
  // Cleared while measuring.
  m_scene.enterMeasureMode();
  ASSERT_TRUE(m_scene.hasEventHandler("MEASURE"));
  m_scene.clearScene();
  EXPECT_EQ(handlerNames(m_scene.viewer()), std::vector<std::string>{ "PICKNODE" });
  // Clearing an already cleared view must be harmless.
  m_scene.clearScene();
  EXPECT_EQ(root->getNumChildren(), 1u);
}

TEST_F(SceneCaseGlTest, TheRealTimeSettingReachesTheDesignModel)
{
  const struct
  {
    const char* stored; // null: absent
    // Just "0" and "false" switch the setting off here; an absent key and an empty text both count
    // as on.
    bool realTime;
  } cases[] = {
    { nullptr, true }, { "", true }, { "0", false }, { "false", false }, { "1", true }
  };
  for (const auto& entry : cases) {
    {
      // The inner block releases the settings object before the case is loaded and the setting is
      // read.
      auto settings = platform::appSettings();
      // Null removes the key, which is a different case from storing an empty text.
      if (entry.stored)
        settings->setValue("designRealTimeCal", entry.stored);
      else
        settings->remove("designRealTimeCal");
    }
    ASSERT_TRUE(m_scene.loadCase(testcase::caseScene("sample").get()));
    EXPECT_EQ(m_open.designModel()->realTimeGum(), entry.realTime)
      << (entry.stored ? entry.stored : "(absent)");
    // Brings the view back to its fresh state, so that the next entry's load has to apply the
    // setting anew.
    m_scene.clearScene();
  }
  // The stored value would outlive this test, and the first test expects real-time gum to be on.
  platform::appSettings()->remove("designRealTimeCal");
}

TEST_F(SceneCaseGlTest, ARefusedSceneLeavesTheViewAsItWas)
{
  // Covers three ways to be unusable: no node at all, a node that cannot have children, and a
  // group without any.
  osg::ref_ptr<osg::Node> notAGroup = new osg::Node;
  osg::ref_ptr<osg::Group> emptyGroup = new osg::Group;
  EXPECT_FALSE(m_scene.loadCase(nullptr));
  EXPECT_FALSE(m_scene.loadCase(notAGroup.get()));
  EXPECT_FALSE(m_scene.loadCase(emptyGroup.get()));
  // The early way out of a load must restore the cursor just as a successful one does.
  EXPECT_FALSE(QApplication::overrideCursor());
  EXPECT_FALSE(m_scene.hasModel("DESIGNMODEL"));
  EXPECT_STREQ(m_scene.viewer()->getSceneData()->className(), "Projection");
  // The home action without a case leaves the camera usable.
  m_scene.homeView();
  // valid() fails on a matrix holding NaN, which a home position computed from an empty bound
  // could produce.
  EXPECT_TRUE(m_scene.manipulator()->getMatrix().valid());
}

TEST_F(SceneCaseGlTest, TheCaseTextsGoIntoTheDesignDescriptions)
{
  ASSERT_TRUE(m_scene.loadCase(m_case.get()));
  // A reference to the live list, so the checks below see each new text without fetching it again.
  const osg::Node::DescriptionList& descriptions = m_open.designModel()->getDescriptions();
  // Indices 7 and 8 are read below, so nine entries are the least that will do.
  ASSERT_GE(descriptions.size(), 9u);
  m_scene.setTreatmentTime(QStringLiteral("12周"));
  // Setting the time does not mark the case as modified, while setting the opinion does.
  EXPECT_FALSE(m_scene.isModified());
  EXPECT_EQ(descriptions[7], std::string("12周"));
  m_scene.setTreatmentOpinion(QStringLiteral("先排齐上颌"));
  EXPECT_TRUE(m_scene.isModified());
  EXPECT_EQ(descriptions[8], std::string("先排齐上颌"));
  // Writing one entry must leave its neighbour alone.
  EXPECT_EQ(descriptions[7], std::string("12周"));
}

TEST_F(SceneCaseGlTest, TheLoadProgressDialogCarriesTheLoadTexts)
{
  std::unique_ptr<QProgressDialog> progress = m_scene.defaultLoadProgress(70);
  EXPECT_EQ(progress->labelText(), QStringLiteral("正在加载文件"));
  EXPECT_EQ(progress->windowTitle(), QStringLiteral("加载进度"));
  EXPECT_EQ(progress->maximum(), 70);
  EXPECT_EQ(progress->value(), 0);
  EXPECT_TRUE(progress->isModal());
  EXPECT_EQ(progress->parentWidget(), &m_scene);
  // Filled, it stays shown until the view closes it with the case in place.
  progress->setValue(70);
  // By default a QProgressDialog rewinds and hides itself on reaching its maximum, so both checks
  // fail if that behaviour is left on.
  EXPECT_TRUE(progress->isVisible());
  EXPECT_EQ(progress->value(), 70);
  progress->close();
}

TEST_F(SceneCaseGlTest, DraggingASampleToothMovesItAndItsGum)
{
  ASSERT_TRUE(m_scene.loadCase(m_case.get()));
  frame();
  osg::MatrixTransform* incisor = tooth("teeth_UR1");
  ASSERT_NE(incisor, nullptr);
  // Starting from identity makes the matrix after the drag the tooth's displacement itself.
  ASSERT_TRUE(incisor->getMatrix().isIdentity());
  OSGDesignModel* model = m_open.designModel();
  const std::vector<osg::Vec3> upperGum = surfaceVertices(model->upperJaw().surface.get());
  QSignalSpy dragged(m_scene.moveDragger(), &BaseDragger::geodeDraged);

  // The click goes where the centre of the tooth's bound appears on screen, and the pick must
  // return exactly this tooth.
  const QPointF onTooth = toWidget(incisor->getBound().center());
  clickInView(m_scene, onTooth);
  ASSERT_EQ(m_scene.pickNode()->pickedNodes().size(), 1u);
  ASSERT_EQ(m_scene.pickNode()->pickedNodes().front().get(), incisor);
  m_scene.activateMoveDragger();
  // The handles keep their screen size through an auto transform, which knows its scale only
  // once it has been drawn.
  frame();
  frame();
  osgManipulator::Dragger* dragger = m_scene.moveDragger();
  ASSERT_EQ(m_scene.draggerManager()->currentDragger(), dragger);
  // The dragger's X arrow in world space, read before the drag; the shift is measured against it.
  const osg::Vec3d axis = dragger->getMatrix().getRotate() * osg::X_AXIS;

  dragMoveDraggerX(m_scene, 30.0, 5);

  // Moved along the arrow only; the release reached the design and reshaped the upper gum.
  const osg::Matrixd moved = incisor->getMatrix();
  const osg::Vec3d shift = moved.getTrans();
  // A clear movement is needed first, since the direction of a tiny shift would say little.
  EXPECT_GT(shift.length(), 0.3);
  // The dot product equals the length only if the shift runs along the axis. The relative
  // tolerance of 1e-4 allows about 0.8 degrees of deviation, and a shift in the opposite direction
  // fails.
  EXPECT_NEAR(shift * axis, shift.length(), 1e-4 * shift.length());
  double turn = 0.0;
  osg::Vec3d about;
  moved.getRotate().getRotate(turn, about);
  EXPECT_NEAR(turn, 0.0, 1e-6);
  // The whole drag, with all its mouse moves, reports once.
  EXPECT_EQ(dragged.count(), 1);
  EXPECT_NE(surfaceVertices(model->upperJaw().surface.get()), upperGum);
}

TEST_F(SceneCaseGlTest, ClosingInAttachmentModeLeavesNoPointMarkForTheNextCase)
{
  // Measuring and the animation take the point picker out of the handlers while its mark
  // stays under the root.
  const struct
  {
    const char* tool;
    // Lambdas without captures convert to this plain pointer, so the scene and the tooth have to
    // be passed in.
    void (*enter)(QtOSGScene&, osg::MatrixTransform* picked);
  } tools[] = {
    { "measuring", [](QtOSGScene& scene, osg::MatrixTransform*) { scene.enterMeasureMode(); } },
    { "animation",
      [](QtOSGScene& scene, osg::MatrixTransform* picked) {
        picked->setMatrix(osg::Matrixd::translate(0.5, 0.0, 0.0));
        ASSERT_TRUE(scene.createAnimation());
      } },
  };
  for (const auto& tool : tools) {
    SCOPED_TRACE(tool.tool);
    ASSERT_TRUE(m_scene.loadCase(testcase::caseScene("sample").get()));
    frame();
    osg::Group* root = m_scene.viewer()->getSceneData()->asGroup();
    // The baseline for a loaded case without a mark; the checks below count against it.
    const unsigned int caseChildren = root->getNumChildren();
    m_scene.enterAttachmentMode();
    osg::MatrixTransform* incisor = tooth("teeth_UR1");
    ASSERT_NE(incisor, nullptr);
    clickInView(m_scene, toWidget(incisor->getBound().center()));
    ASSERT_TRUE(m_scene.pickTriangle()->hasPickedPoint());
    // The mark is one more child directly under the root.
    ASSERT_EQ(root->getNumChildren(), caseChildren + 1) << "no point mark shown";

    tool.enter(m_scene, incisor);
    // This is the situation under test: the picker is no longer among the handlers, so clearing
    // cannot depend on finding it there.
    ASSERT_FALSE(m_scene.hasEventHandler("PICKTRI"));
    m_scene.clearScene();
    // A forgotten mark would make this 2, and would show again as one child too many after the
    // next load.
    EXPECT_EQ(childNames(root).size(), 1u);

    ASSERT_TRUE(m_scene.loadCase(testcase::caseScene("sample").get()));
    EXPECT_EQ(root->getNumChildren(), caseChildren);
    m_scene.clearScene();
  }
}

} // namespace

TEST_F(SceneCaseGlTest, TheViewShowsStrippingLabelsAndContactColours)
{
  ASSERT_TRUE(m_scene.loadCase(m_case.get()));
  OSGDesignModel* model = m_open.designModel();
  // LL3 pushed 1.5 mm into LL2 opens the stripping between them.
  JawDesign& lower = model->lowerJaw();
  osg::MatrixTransform* ll3 = tooth("teeth_LL3");
  // Points from arch point 9 towards point 8. Dividing 1.5 by its length scales it to 1.5 mm: a
  // gap of 6 would be multiplied by 0.25.
  const osg::Vec3d towards = (*lower.archPoints)[8] - (*lower.archPoints)[9];
  ll3->setMatrix(osg::Matrixd::translate(towards * (1.5 / towards.length())));
  // Setting the matrix alone does not inform the model, so the update a drag would trigger is
  // called by hand before the labels are shown.
  model->updateGeneralCurve(ll3);
  m_scene.showStripping();
  ASSERT_TRUE(model->containsNode(model->strippingGroup()));
  EXPECT_FALSE(lower.strippingLabels[8]->getText().empty());

  ASSERT_TRUE(m_scene.runOcclusionCheck(true));
  m_scene.showLowerJaw();
  // The contacts lie on the chewing surfaces: the view preset that shows most of them.
  int contactPixels = 0;
  // Belongs to the same view as contactPixels, not to the largest blue count of all views.
  int farPixels = 0;
  for (int view = 0; view < 6; ++view) {
    m_scene.manipulator()->setView(view);
    osg::ref_ptr<osg::Image> image = m_scene.captureScreen();
    frame();
    m_scene.removeCaptureCallback();
    QImage picture(image->data(), image->s(), image->t(), QImage::Format_RGBA8888);
    picture = picture.mirrored();
    int bands = 0;
    int blue = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        const QColor c = picture.pixelColor(x, y);
        // Counts strong red or green with little blue: (220, 40, 30) passes, while a yellow such
        // as (220, 210, 40) fails because red and green are too close.
        if ((c.red() > 150 || c.green() > 150) && c.blue() < 60 &&
            std::abs(c.red() - c.green()) > 100)
          ++bands;
        // Blue has to lead clearly: (60, 80, 160) passes, as 160 exceeds both 100 and 110.
        if (c.blue() > c.red() + 40 && c.blue() > c.green() + 30)
          ++blue;
      }
    }
    // A later view wins only with strictly more contact pixels, and the saved picture is
    // overwritten along with the counts so that all three describe one view.
    if (bands > contactPixels) {
      contactPixels = bands;
      farPixels = blue;
      picture.save(QDir(QStringLiteral(SCENE_TEST_OUTPUT)).filePath("contactsAndStripping.png"));
    }
  }
  EXPECT_GT(contactPixels, 20);
  EXPECT_GT(farPixels, 200);

  // Switching the check off returns false, so the result tells whether the colours are on, not
  // whether the call worked.
  EXPECT_FALSE(m_scene.runOcclusionCheck(false));
}

TEST_F(SceneCaseGlTest, CurveModeShowsItsBoxesAndABoxDraggedInTheViewMovesItsTooth)
{
  ASSERT_TRUE(m_scene.loadCase(m_case.get()));
  OSGDesignModel* model = m_open.designModel();
  m_scene.enterCurveMode();
  // As the window follows the mode: the upper jaw alone, seen from below.
  m_scene.showUpperJaw();
  osg::ref_ptr<osg::Image> image = m_scene.captureScreen();
  frame();
  m_scene.removeCaptureCallback();
  QImage picture(image->data(), image->s(), image->t(), QImage::Format_RGBA8888);
  picture = picture.mirrored();
  picture.save(QDir(QStringLiteral(SCENE_TEST_OUTPUT)).filePath("curveMode.png"));

  // The boxes stand at the teeth's centre height, inside the crowns; each must still be seen.
  const std::vector<osg::MatrixTransform*>& boxes = model->upperJaw().controlBoxes;
  ASSERT_EQ(boxes.size(), 12u);
  // Widget points and captured pixels differ on a scaled display: at a ratio of 2 the point (100,
  // 50) is pixel (200, 100).
  const double ratio = m_scene.devicePixelRatioF();
  for (osg::MatrixTransform* box : boxes) {
    const QPointF at = toWidget(box->getBound().center()) * ratio;
    const QColor c = picture.pixelColor(at.toPoint());
    // Asks for a strong blue such as (60, 80, 230); ivory or gum covering the box would fail, and
    // the message names the box and the colour found.
    EXPECT_TRUE(c.blue() > 200 && c.blue() - c.red() > 120)
      << box->getName() << " shows " << c.name().toStdString();
  }

  // Upper box 3 stands for UR4: picked through its crown, it gets the plane dragger.
  osg::MatrixTransform* box = boxes[2];
  osg::MatrixTransform* ur4 = tooth("teeth_UR4");
  ASSERT_NE(ur4, nullptr);
  // The box lies inside the crown, so the click also hits the tooth; in curve mode the pick must
  // yield the box.
  clickInView(m_scene, toWidget(box->getBound().center()));
  ASSERT_EQ(m_scene.pickNode()->pickedCurvePoints().size(), 1u);
  ASSERT_EQ(m_scene.pickNode()->pickedCurvePoints().front().get(), box);
  m_scene.draggerManager()->selectDragger("plane");
  frame();
  // Two frames again, as in the tooth drag: the handles need to have been drawn before their
  // screen size is known.
  frame();
  ASSERT_EQ(m_scene.draggerManager()->currentDragger(), m_scene.planeDragger());
  const osg::Vec3d origin = m_scene.planeDragger()->getMatrix().getTrans();
  const osg::Vec3d axis = m_scene.planeDragger()->getMatrix().getRotate() * osg::X_AXIS;
  // The screen vector for one millimetre along the dragger's X axis; multiplied by 4 below, it
  // asks for four millimetres.
  const QPointF pixelsPerMm = toWidget(origin + axis) - toWidget(origin);
  QSignalSpy tips(model, &OSGDesignModel::showOperateTip);

  // One millimetre: the tooth follows the box.
  const osg::Vec3d boxBefore = box->getBound().center();
  const osg::Vec3d toothBefore = design::toothWorldCentre(*ur4);
  dragInView(m_scene, planeDraggerSquare(m_scene, 40), pixelsPerMm, 4);
  const osg::Vec3d boxShift = osg::Vec3d(box->getBound().center()) - boxBefore;
  // The bounds are loose around the one millimetre asked for; the exact demand is the next one,
  // that tooth and box move alike to a thousandth.
  EXPECT_GT(boxShift.length(), 0.5);
  EXPECT_LT(boxShift.length(), 1.5);
  EXPECT_LT((design::toothWorldCentre(*ur4) - toothBefore - boxShift).length(), 1e-3);
  EXPECT_EQ(tips.count(), 0);

  // Four millimetres: the box snaps back with the tip and the tooth stays.
  const osg::Matrixd boxMatrix = box->getMatrix();
  const osg::Matrixd toothMatrix = ur4->getMatrix();
  // Redraws with the dragger at its new place before its handle is looked up again.
  frame();
  dragInView(m_scene, planeDraggerSquare(m_scene, 40), pixelsPerMm * 4.0, 8);
  EXPECT_EQ(box->getMatrix(), boxMatrix);
  EXPECT_EQ(ur4->getMatrix(), toothMatrix);
  ASSERT_EQ(tips.count(), 1);
  // The first emission's second argument is the text of the tip.
  EXPECT_EQ(tips.at(0).at(1).toString(), QStringLiteral("调整距离超过阈值"));
}
