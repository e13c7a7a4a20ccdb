#include "app/QtOSGSceneSink.h"

#include "design/OSGDesignModel.h"
#include "scene/QtOSGScene.h"
#include "stages/StageManageWidget.h"

#include <osg/Node>

#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>

namespace {

// The tabs sit this far above the view's bottom edge, in pixels, and this share of the desktop
// width from its left edge.
constexpr int stagesBottomOffsetPx = 40;
constexpr double stagesLeftShare = 0.04;

} // namespace

QtOSGSceneSink::QtOSGSceneSink(QtOSGScene* scene)
  : m_scene(scene)
{}

bool QtOSGSceneSink::hasCase() const
{
  return m_scene->hasModel("ANIMATIONMODEL") || m_scene->hasModel("DESIGNMODEL") ||
         m_scene->hasModel("DEFORMMODEL");
}

bool QtOSGSceneSink::isModified() const
{
  return m_scene->isModified();
}

void QtOSGSceneSink::setModified(bool modified)
{
  m_scene->setModified(modified);
}

bool QtOSGSceneSink::loadCase(osg::Node* root)
{
  if (!m_scene->loadCase(root))
    return false;
  m_scene->setContinuousUpdate(true);
  return true;
}

void QtOSGSceneSink::clearCase()
{
  m_scene->clearScene();
}

osg::ref_ptr<osg::Node> QtOSGSceneSink::sceneToStore(bool reset)
{
  // An empty design model would give an empty scene; writing it would wipe the case's file.
  OSGDesignModel* design = m_scene->designModel();
  if (!hasCase() || !design)
    return {};
  return reset ? design->buildResetCopyScene() : design->buildSaveScene();
}

void QtOSGSceneSink::showStages(StageMatrices* matrices, StageAttachments* attachments)
{
  removeStages();
  m_stages = new StageManageWidget(matrices, attachments, m_scene);
  m_stages->show();
  m_stages->setTabWidth(m_stages->tabBar()->width());
  m_stages->setHomeY(m_scene->height() - stagesBottomOffsetPx);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int left = screen ? int(screen->geometry().width() * stagesLeftShare) : 0;
  m_stages->move(left, m_stages->homeY());
  m_stages->loadStages();
  m_stages->setCaseInfo(m_caseInfo);
}

StageManageWidget* QtOSGSceneSink::stageWidget() const
{
  return m_stages.data();
}

void QtOSGSceneSink::removeStages()
{
  delete m_stages.data();
  m_stages.clear();
}

void QtOSGSceneSink::commitEmptyStage(bool add)
{
  if (m_stages)
    m_stages->commitEmptyStage(add);
}

void QtOSGSceneSink::setToothHidden(const QString&, bool) {}

void QtOSGSceneSink::setToothLocked(const QString&, bool) {}

void QtOSGSceneSink::setToothAlone(const QString&, bool) {}
