// The window's animation mode over the staged fixture: played at the fast speed to its end.
#include "SampleWindowTest.h"

#include "design/OSGDesignModel.h"
#include "output/print/PrintModelDialog.h"
#include "scene/QtOSGScene.h"
#include "stages/AnimationWidget.h"
#include "stages/OSGAnimationModel.h"
#include "stages/StageManageWidget.h"

#include <osg/MatrixTransform>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSlider>
#include <QTest>

namespace {

osg::MatrixTransform* designTooth(const OSGDesignModel& model, const std::string& name)
{
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : model.teeth())
    if (tooth->getName() == name)
      return tooth.get();
  return nullptr;
}

bool samePose(const osg::Matrixd& a, const osg::Matrixd& b)
{
  for (int i = 0; i < 16; ++i)
    if (std::abs(a.ptr()[i] - b.ptr()[i]) > 1e-3)
      return false;
  return true;
}

using AnimationWindowGlTest = SampleWindowTest;

// The last stage is the design as it stands: played to the end, every tooth copy stands where
// its tooth stands in the design, and the slider is at its end with the play button released.
TEST_F(AnimationWindowGlTest, playingTheStagedCaseFastBringsTheTeethToTheFinalPose)
{
  ASSERT_TRUE(
    open(qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/three-stages.ivex")));
  auto* enter = window->findChild<QAction*>(QStringLiteral("actionCreateAnimation"));
  auto* player = window->findChild<AnimationWidget*>();
  auto* slider = player ? player->findChild<QSlider*>() : nullptr;
  ASSERT_TRUE(enter && player && slider);

  enter->trigger();
  ASSERT_TRUE(enter->isChecked());
  OSGAnimationModel* animation = animationModel();
  ASSERT_TRUE(animation->isLoaded());
  ASSERT_FALSE(animation->animatedTeeth().empty());

  QAction* fast = nullptr;
  for (QAction* action : player->speedMenu()->actions())
    if (action->text() == QStringLiteral("快速"))
      fast = action;
  ASSERT_TRUE(fast);
  fast->trigger();
  player->setPlaying(true);
  ASSERT_TRUE(animation->isPlaying());
  QTRY_VERIFY_WITH_TIMEOUT(!animation->isPlaying(), 30000);
  QTRY_COMPARE_WITH_TIMEOUT(slider->value(), slider->maximum(), 5000);
  EXPECT_LE(animation->totalTime(), 5.0);

  const OSGDesignModel& design = *designModel();
  for (const osg::ref_ptr<osg::MatrixTransform>& copy : animation->animatedTeeth()) {
    osg::MatrixTransform* tooth = designTooth(design, copy->getName());
    ASSERT_TRUE(tooth) << copy->getName();
    EXPECT_TRUE(samePose(copy->getMatrix(), tooth->getMatrix())) << copy->getName();
  }

  // A click on the first step dot goes back to the end of step 1, while playing too.
  const std::vector<QLabel*>& dots = player->stepDots();
  ASSERT_GE(dots.size(), 2u);
  player->setPlaying(true);
  QTest::mouseClick(dots.front(), Qt::LeftButton);
  EXPECT_FALSE(animation->isPlaying());
  EXPECT_EQ(slider->value(), slider->maximum() / player->totalSteps());
  EXPECT_EQ(dots[0]->text(), QStringLiteral("1"));
  EXPECT_TRUE(dots[1]->text().isEmpty());

  enter->trigger();
  EXPECT_FALSE(animation->isLoaded());
}

// The overlays switched off for the animation stay off when the design comes back: what is
// drawn is what the buttons say, and one click on a button shows its overlay again.
TEST_F(AnimationWindowGlTest, leavingTheAnimationShowsTheOverlaysAsTheirButtonsSay)
{
  ASSERT_TRUE(
    open(qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/three-stages.ivex")));
  auto* enter = window->findChild<QAction*>(QStringLiteral("actionCreateAnimation"));
  ASSERT_TRUE(enter);
  const OSGDesignModel& design = *designModel();
  const std::pair<const char*, osg::Group*> overlays[] = {
    { "actionShowCurve", design.archCurveGroup() },
    { "actionShowStripping", design.strippingGroup() },
    { "actionShowNumber", design.toothNumberGroup() },
  };
  for (const auto& [name, group] : overlays) {
    auto* button = window->findChild<QAction*>(QLatin1String(name));
    ASSERT_TRUE(button) << name;
    button->trigger();
    ASSERT_TRUE(button->isChecked() && group->getNumChildren() > 0) << name;
  }
  enter->trigger();
  ASSERT_TRUE(enter->isChecked());
  enter->trigger();
  ASSERT_FALSE(enter->isChecked());
  for (const auto& [name, group] : overlays) {
    auto* button = window->findChild<QAction*>(QLatin1String(name));
    EXPECT_FALSE(button->isChecked()) << name;
    EXPECT_EQ(group->getNumChildren(), 0u) << name;
    button->trigger();
    EXPECT_GT(group->getNumChildren(), 0u) << name;
  }
}

// The occlusal contacts and the side bar are not shown while the animation plays, so their
// buttons are not ticked then; leaving the animation shows both again, ticked.
TEST_F(AnimationWindowGlTest, theContactAndSideBarButtonsSayWhatTheAnimationShows)
{
  ASSERT_TRUE(
    open(qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/three-stages.ivex")));
  auto* enter = window->findChild<QAction*>(QStringLiteral("actionCreateAnimation"));
  auto* contacts = window->findChild<QAction*>(QStringLiteral("actionOcclusion"));
  auto* sideBarButton = window->findChild<QAction*>(QStringLiteral("actionSideBar"));
  auto* sideBar = window->findChild<QWidget*>(QStringLiteral("vicesplitter"));
  ASSERT_TRUE(enter && contacts && sideBarButton && sideBar);
  const OSGDesignModel& design = *designModel();
  contacts->trigger();
  sideBarButton->trigger();
  ASSERT_TRUE(design.occlusalContactsShown()) << prompts->shown.join('\n').toStdString();
  ASSERT_TRUE(contacts->isChecked() && sideBarButton->isChecked() && sideBar->isVisible());

  enter->trigger();
  ASSERT_TRUE(enter->isChecked());
  EXPECT_FALSE(sideBar->isVisible());
  EXPECT_FALSE(contacts->isChecked());
  EXPECT_FALSE(sideBarButton->isChecked());

  enter->trigger();
  ASSERT_FALSE(enter->isChecked());
  EXPECT_TRUE(design.occlusalContactsShown());
  EXPECT_TRUE(sideBar->isVisible());
  EXPECT_TRUE(contacts->isChecked());
  EXPECT_TRUE(sideBarButton->isChecked());
}

// The print panel shows what the export will do; another stage shown or the animation over the
// view would leave it claiming labels that are gone, and clickable under the animation.
TEST_F(AnimationWindowGlTest, thePrintPanelClosesOnAStageSwitchAndOnEnteringTheAnimation)
{
  ASSERT_TRUE(
    open(qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/three-stages.ivex")));
  auto* print = window->findChild<QAction*>(QStringLiteral("actionPrint"));
  auto* enter = window->findChild<QAction*>(QStringLiteral("actionCreateAnimation"));
  auto* tabs = window->findChild<StageManageWidget*>();
  ASSERT_TRUE(print && enter && tabs);
  ASSERT_EQ(tabs->count(), 3);
  for (bool bySwitch : { true, false }) {
    print->trigger();
    QPointer<PrintModelDialog> panel = window->findChild<PrintModelDialog*>();
    ASSERT_TRUE(panel && panel->isVisible()) << prompts->shown.join('\n').toStdString();
    if (bySwitch)
      tabs->setCurrentIndex(0);
    else
      enter->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull()) << bySwitch;
    if (bySwitch)
      tabs->setCurrentIndex(2);
    else
      enter->trigger();
  }
}

// The menu bar hides while the animation plays; closing the case afterwards still leaves every
// entry of the bar usable, so that 文件 offers 打开 without a case.
TEST_F(AnimationWindowGlTest, closingTheCaseAfterTheAnimationKeepsTheMenuBarUsable)
{
  ASSERT_TRUE(
    open(qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/three-stages.ivex")));
  auto* enter = window->findChild<QAction*>(QStringLiteral("actionCreateAnimation"));
  auto* bar = window->findChild<QMenuBar*>(QStringLiteral("menuBar"));
  ASSERT_TRUE(enter && bar);
  enter->trigger();
  ASSERT_TRUE(enter->isChecked());
  // The hidden bar lays itself out.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QCoreApplication::processEvents();
  enter->trigger();
  ASSERT_FALSE(enter->isChecked());
  QTRY_VERIFY(bar->isVisible());

  window->findChild<QAction*>(QStringLiteral("actionClose"))->trigger();
  ASSERT_FALSE(window->findChild<QAction*>(QStringLiteral("actionSave"))->isEnabled());
  const QList<QAction*> entries = bar->actions();
  ASSERT_FALSE(entries.isEmpty());
  for (const QAction* entry : entries)
    EXPECT_TRUE(entry->isEnabled()) << entry->text().toStdString();
  EXPECT_TRUE(window->findChild<QAction*>(QStringLiteral("actionOpen"))->isEnabled());
}

} // namespace
