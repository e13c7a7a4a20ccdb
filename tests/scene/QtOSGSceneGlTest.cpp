#include "screenPoints.h"

#include "scene/OperateTip.h"
#include "scene/QtOSGScene.h"
#include "scene/SceneManipulator.h"
#include "scene/SceneViewer.h"

#include "geometry/imageToQImage.h"
#include "geometry/materials.h"

#include <gtest/gtest.h>

#include <osg/Geode>
#include <osg/MatrixTransform>
#include <osg/Shape>
#include <osg/ShapeDrawable>
#include <osg/io_utils>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cstdlib>

namespace {

constexpr int viewWidth = 480;
constexpr int viewHeight = 360;
constexpr int colourTolerance = 3;

// Eight box teeth on an arch in the z = 0 plane (front teeth towards -Y), and a magenta marker
// behind the arch at +Y, which the top view shows at the top of the picture. (Magenta, since the
// preview's axes are pure red, green and blue.)
osg::ref_ptr<osg::Group> boxTeeth()
{
  auto root = osg::ref_ptr<osg::Group>(new osg::Group);
  const double xs[] = { -21.0, -15.0, -9.0, -3.0, 3.0, 9.0, 15.0, 21.0 };
  int number = 1;
  for (double x : xs) {
    const double y = -12.0 + 0.05 * x * x;
    auto geode = osg::ref_ptr<osg::Geode>(new osg::Geode);
    geode->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(), 5.0f, 6.0f, 8.0f)));
    geometry::setMaterialColor(geode->getOrCreateStateSet(), 0.94, 0.91, 0.82, 1.0);
    auto tooth = osg::ref_ptr<osg::MatrixTransform>(new osg::MatrixTransform);
    tooth->setName(std::string("teeth_") + (x < 0 ? "UR" : "UL") + std::to_string(number++ % 8));
    tooth->setMatrix(osg::Matrix::translate(x, y, 0.0));
    tooth->addChild(geode.get());
    root->addChild(tooth.get());
  }
  auto marker = osg::ref_ptr<osg::Geode>(new osg::Geode);
  marker->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(0.0f, 20.0f, 0.0f), 6.0f)));
  marker->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
  static_cast<osg::ShapeDrawable*>(marker->getDrawable(0))->setColor(osg::Vec4(1, 0, 1, 1));
  root->addChild(marker.get());
  return root;
}

bool near(int a, int b)
{
  return std::abs(a - b) <= colourTolerance;
}

bool isMarker(QRgb pixel)
{
  return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) > 200;
}

// The rows (top = 0) holding marker pixels; -1 when there are none.
std::pair<int, int> markerRows(const QImage& image)
{
  int first = -1;
  int last = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (isMarker(image.pixel(x, y))) {
        if (first < 0)
          first = y;
        last = y;
      }
    }
  }
  return { first, last };
}

class QtOSGSceneGlTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_scene.resize(viewWidth, viewHeight);
    m_scene.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_scene));
  }

  void showBoxTeeth()
  {
    m_teeth = boxTeeth();
    m_radius = m_teeth->getBound().radius();
    m_scene.setPreviewModel(m_teeth.get());
    m_scene.grabFramebuffer();
  }

  // Sends a drag with one button from the view's centre, then lets a frame handle it.
  void drag(Qt::MouseButton button, QPoint delta)
  {
    const QPoint start(viewWidth / 2, viewHeight / 2);
    send(QEvent::MouseButtonPress, start, button, button);
    constexpr int steps = 5;
    for (int i = 1; i <= steps; ++i)
      send(QEvent::MouseMove, start + delta * i / steps, Qt::NoButton, button);
    m_scene.grabFramebuffer();
    send(QEvent::MouseButtonRelease, start + delta, button, Qt::NoButton);
    m_scene.grabFramebuffer();
  }

  void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
  {
    QMouseEvent event(type, at, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&m_scene, &event);
  }

  void wheel(int delta, int times)
  {
    for (int i = 0; i < times; ++i) {
      QWheelEvent event(QPointF(100, 100), m_scene.mapToGlobal(QPoint(100, 100)), QPoint(),
                        QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(&m_scene, &event);
      m_scene.grabFramebuffer();
    }
  }

  QtOSGScene m_scene;
  osg::ref_ptr<osg::Group> m_teeth;
  double m_radius = 0.0;
};

} // namespace

TEST_F(QtOSGSceneGlTest, FreshViewShowsTheGreyGradientAtAnySize)
{
  for (const QSize size : { QSize(viewWidth, viewHeight), QSize(300, 500) }) {
    m_scene.resize(size);
    const QImage picture = m_scene.grabFramebuffer();
    ASSERT_EQ(picture.size(), size);
    for (int x : { 0, size.width() / 2, size.width() - 1 }) {
      const QRgb bottom = picture.pixel(x, size.height() - 1);
      const QRgb top = picture.pixel(x, 0);
      EXPECT_TRUE(near(qRed(bottom), 155) && near(qGreen(bottom), 155) && near(qBlue(bottom), 155))
        << "bottom " << qRed(bottom) << " at " << x;
      EXPECT_TRUE(near(qRed(top), 231) && near(qBlue(top), 231)) << "top " << qRed(top);
    }
  }
}

// With drawing allowed the view still draws only on demand: nothing while idle, a frame after
// input, every step of a drag, and frames for as long as the scene asks for them.
TEST_F(QtOSGSceneGlTest, DrawsOnDemandAndNothingWhileIdle)
{
  int frames = 0;
  QObject::connect(&m_scene, &QOpenGLWidget::frameSwapped, [&frames] { ++frames; });
  m_scene.setContinuousUpdate(true);
  QTRY_VERIFY(frames >= 1);
  // Idle is a stretch of time without input: nothing may be drawn over it.
  frames = 0;
  QTest::qWait(1000);
  EXPECT_EQ(frames, 0) << "frames drawn over an idle second";

  QTest::keyClick(&m_scene, Qt::Key_A);
  QTRY_VERIFY2(frames >= 1, "no frame after input");

  // Every step of a drag is drawn.
  for (int step = 0; step < 10; ++step) {
    const int before = frames;
    QTest::mouseMove(&m_scene, QPoint(100 + 10 * step, 100));
    QTRY_VERIFY2(frames > before, "a drag must draw its steps");
  }

  // Handlers ask during a frame; the frame that follows goes on asking.
  m_scene.viewer()->requestContinuousUpdate(true);
  m_scene.update();
  frames = 0;
  QTRY_VERIFY2(frames >= 6, "the scene asked for frames");
  m_scene.viewer()->requestContinuousUpdate(false);
  QTest::qWait(200);
  const int stopped = frames;
  QTest::qWait(400);
  EXPECT_LE(frames - stopped, 1);

  // Switched off, input elsewhere in the program draws nothing.
  m_scene.setContinuousUpdate(false);
  QTest::qWait(200);
  frames = 0;
  QMetaObject::invokeMethod(qApp, [] {}, Qt::QueuedConnection);
  QTest::qWait(300);
  EXPECT_EQ(frames, 0);
}

TEST_F(QtOSGSceneGlTest, AQuestionOfTheDesignStandsInFrontOfTheSceneItChanged)
{
  int frames = 0;
  QObject::connect(&m_scene, &QOpenGLWidget::frameSwapped, [&frames] { ++frames; });
  m_scene.setContinuousUpdate(true);
  QTRY_VERIFY(frames >= 1);
  frames = 0;
  // The box is answered once a frame was drawn behind it, or after a long while without one.
  int framesWhileAsking = -1;
  QElapsedTimer asking;
  asking.start();
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || (frames < 1 && asking.elapsed() < 10000))
      return;
    framesWhileAsking = frames;
    box->done(QMessageBox::No);
  });
  answer.start(20);
  static_cast<DesignPrompts&>(m_scene).showMessageBox(
    QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("?"),
    QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  EXPECT_GE(framesWhileAsking, 1) << "the box stood in front of a stale frame";
}

TEST_F(QtOSGSceneGlTest, CaptureReturnsTheDrawnPictureUpright)
{
  showBoxTeeth();
  osg::ref_ptr<osg::Image> image = m_scene.captureScreen();
  const QImage drawn = m_scene.grabFramebuffer();
  const QImage captured = geometry::imageToQImage(image.get());
  m_scene.removeCaptureCallback();
  ASSERT_EQ(captured.size(), drawn.size());

  int differing = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      const QRgb a = drawn.pixel(x, y);
      const QRgb b = captured.pixel(x, y);
      if (!near(qRed(a), qRed(b)) || !near(qGreen(a), qGreen(b)) || !near(qBlue(a), qBlue(b)))
        ++differing;
    }
  }
  EXPECT_EQ(differing, 0);

  // The marker sits behind the arch (+Y), at the top of a top view.
  const auto [first, last] = markerRows(captured);
  ASSERT_GE(first, 0) << "marker not drawn";
  EXPECT_LT(last, captured.height() / 2);

  if (const char* folder = std::getenv("SORVANE_SCENE_SHOTS")) {
    drawn.save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("boxTeeth.png")));
  }

  // Without the capture the image keeps the last frame and no longer changes.
  const osg::Image::DataVariance unchanged = image->getDataVariance();
  const unsigned int modified = image->getModifiedCount();
  m_scene.grabFramebuffer();
  EXPECT_EQ(image->getModifiedCount(), modified);
  EXPECT_EQ(image->getDataVariance(), unchanged);
}

TEST_F(QtOSGSceneGlTest, PickFindsTheToothTopAndReportsAMiss)
{
  showBoxTeeth();
  // Top centres of the marker (a 6 mm cube at (0, 20, 0)) and of the tooth at x = 3 (8 mm high),
  // picked where the top view shows them.
  const osg::Vec3d tops[] = { { 0.0, 20.0, 3.0 }, { 3.0, -12.0 + 0.05 * 9.0, 4.0 } };
  for (const osg::Vec3d& top : tops) {
    SCOPED_TRACE(testing::Message() << top);
    const QPoint at = widgetPointOf(m_scene, top).toPoint();
    bool hit = false;
    const osg::Vec3d picked = m_scene.pickWorldPoint(at.x(), at.y(), &hit);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(picked.z(), top.z(), 0.05);
    EXPECT_NEAR((picked - top).length(), 0.0, 0.5) << picked;
  }
  bool hit = true;
  const osg::Vec3d corner = m_scene.pickWorldPoint(2, 2, &hit);
  EXPECT_FALSE(hit);
  EXPECT_EQ(corner, osg::Vec3d(0.0, 0.0, 0.0));
}

TEST_F(QtOSGSceneGlTest, RightOrbitsMiddlePansLeftLeavesTheCamera)
{
  showBoxTeeth();
  SceneManipulator* manipulator = m_scene.manipulator();
  const osg::Quat rotation = manipulator->getRotation();
  const osg::Vec3d centre = manipulator->getCenter();

  drag(Qt::LeftButton, QPoint(80, 40));
  EXPECT_EQ(manipulator->getRotation(), rotation);
  EXPECT_EQ(manipulator->getCenter(), centre);

  drag(Qt::RightButton, QPoint(80, 40));
  const osg::Quat orbited = manipulator->getRotation();
  EXPECT_NE(orbited, rotation);
  EXPECT_NEAR((manipulator->getCenter() - centre).length(), 0.0, 1e-9);

  // No spinning on after the release.
  m_scene.grabFramebuffer();
  QTest::qWait(50);
  m_scene.grabFramebuffer();
  EXPECT_EQ(manipulator->getRotation(), orbited);

  drag(Qt::MiddleButton, QPoint(-60, 30));
  EXPECT_EQ(manipulator->getRotation(), orbited);
  EXPECT_GT((manipulator->getCenter() - centre).length(), 1.0);
}

TEST_F(QtOSGSceneGlTest, WheelZoomStaysWithinTheModelLimits)
{
  showBoxTeeth();
  SceneManipulator* manipulator = m_scene.manipulator();
  EXPECT_NEAR(manipulator->getDistance(), 2.5 * m_radius, 1e-4);
  EXPECT_NEAR(manipulator->referenceDistance(), 0.6 * m_radius, 1e-4);

  // The library's wheel: turning it towards the screen (scroll down) brings the camera closer.
  wheel(-120, 40);
  EXPECT_GE(manipulator->getDistance(), 0.3 * m_radius - 1e-4);
  EXPECT_LT(manipulator->getDistance(), 0.3 * m_radius * 1.2);

  wheel(120, 60);
  EXPECT_LE(manipulator->getDistance(), 12.0 * m_radius + 1e-3);
  EXPECT_GT(manipulator->getDistance(), 12.0 * m_radius / 1.2);
}

TEST_F(QtOSGSceneGlTest, EscapeDoesNotEndTheViewer)
{
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&m_scene, &escape);
  m_scene.grabFramebuffer();
  EXPECT_FALSE(m_scene.viewer()->done());
  m_scene.setPreviewModel(boxTeeth().get());
  const QImage picture = m_scene.grabFramebuffer();
  EXPECT_TRUE(markerRows(picture).first >= 0) << "no frame drawn after Escape";
}

TEST_F(QtOSGSceneGlTest, SceneShowsOnlyTheTwoKnownTipStyles)
{
  m_scene.showOperateTip(QStringLiteral("information"), QStringLiteral("x"));
  EXPECT_TRUE(m_scene.findChildren<OperateTip*>().isEmpty());
  m_scene.showOperateTip(QStringLiteral("success"), QStringLiteral("牙弓曲线已开启"));
  m_scene.showOperateTip(QStringLiteral("warning"), QStringLiteral("牙弓曲线已关闭"));
  EXPECT_EQ(m_scene.findChildren<OperateTip*>().size(), 2);
  if (const char* folder = std::getenv("SORVANE_SCENE_SHOTS")) {
    QTest::qWait(100);
    m_scene.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("tips.png")));
  }
  QTRY_VERIFY_WITH_TIMEOUT(m_scene.findChildren<OperateTip*>().isEmpty(), 4000);
}
