/*
 * Runs the real main window for tests and turns its background reads and writes into calls that
 * return true or false. SetUp() must succeed first, as the other methods use the pointers it finds
 * in the window. Waiting goes through QTest::qWaitFor, which keeps the event loop turning so that
 * the work can finish.
 */
#include "SampleWindowTest.h"

#include "app/OpenCase.h"
#include "design/OSGDesignModel.h"
#include "resources/registerResources.h"
#include "scene/QtOSGScene.h"
#include "stages/StageManageWidget.h"

#include <osg/Image>

#include <QFutureWatcherBase>
#include <QStatusBar>
#include <QTest>

namespace {

constexpr int loadTimeoutMs = 120000;
constexpr int frameTimeoutMs = 20000;

} // namespace

QString SampleWindowTest::samplePath()
{
  return QStringLiteral(SAMPLE_CASE_FILE);
}

void SampleWindowTest::SetUp()
{
  resources::registerResources();
  ASSERT_TRUE(m_dir.isValid());
  window = std::make_unique<MainWindow>(UserInfo{});
  auto owned = std::make_unique<RecordingPrompts>();
  // Taken before the move; the window owns the prompts from then on.
  prompts = owned.get();
  window->setUserPrompts(std::move(owned));
  window->resize(1280, 800);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  scene = window->findChild<QtOSGScene*>();
  ASSERT_TRUE(scene);
  reader = window->findChild<QFutureWatcherBase*>(QStringLiteral("readWatcher"));
  writer = window->findChild<QFutureWatcherBase*>(QStringLiteral("writeWatcher"));
  ASSERT_TRUE(reader && writer);
}

bool SampleWindowTest::open(const QString& path)
{
  window->openFile(path);
  return QTest::qWaitFor(
    [&] {
      // An idle reader alone is not enough: it is also idle before the model and the stage tabs
      // are in place.
      return !reader->isRunning() && scene->hasModel("DESIGNMODEL") &&
             window->findChild<StageManageWidget*>();
    },
    loadTimeoutMs);
}

bool SampleWindowTest::saveAs(const QString& path)
{
  window->saveFile(path, MainWindow::SaveKind::CaseFile);
  return QTest::qWaitFor(
    [&] {
      return !writer->isRunning() &&
             window->statusBar()->currentMessage() == QStringLiteral("保存 %1 成功").arg(path);
    },
    loadTimeoutMs);
}

bool SampleWindowTest::reopen(const QString& path)
{
  window->closeCase();
  // Without this check, leftovers of the old case could satisfy the wait in open() too early.
  if (window->findChild<StageManageWidget*>() || designModel()->workingStage())
    return false;
  return open(path);
}

OSGDesignModel* SampleWindowTest::designModel() const
{
  return window->openCase().designModel();
}

OSGAnimationModel* SampleWindowTest::animationModel() const
{
  return window->openCase().animationModel();
}

QImage SampleWindowTest::capture()
{
  scene->setContinuousUpdate(false);
  osg::ref_ptr<osg::Image> image = scene->captureScreen();
  // The image has no data until a frame fills it, so the pointer doubles as the signal.
  const bool drawn = QTest::qWaitFor([&] { return image->data() != nullptr; }, frameTimeoutMs);
  // Runs after a timeout too, before the early return.
  scene->removeCaptureCallback();
  scene->setContinuousUpdate(true);
  if (!drawn)
    return {};
  // QImage only wraps the buffer here; mirrored() puts the top row first and gives the result its
  // own pixels, which outlive the osg::Image.
  return QImage(image->data(), image->s(), image->t(), QImage::Format_RGBA8888).mirrored();
}
