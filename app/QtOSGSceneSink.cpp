/*
 * Carries out case commands on the 3D view and the design model, and creates, places and deletes
 * the stage tabs. It holds at most one set of tabs, and commands for the tabs are skipped when
 * there is none. Loading and clearing a case act on the view alone, so the tabs are shown and
 * removed by separate calls. Locking or isolating teeth goes through a name comparison that keeps
 * the stages' keys in step with the tooth nodes.
 */
#include "app/QtOSGSceneSink.h"

#include "app/OpenCase.h"
#include "app/windowMetrics.h"
#include "design/OSGDesignModel.h"
#include "design/WorkingStage.h"
#include "scene/QtOSGScene.h"
#include "stages/StageManageWidget.h"

#include <osg/MatrixTransform>
#include <osg/Node>

#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>

QtOSGSceneSink::QtOSGSceneSink(QtOSGScene* scene, OpenCase* openCase)
  : m_scene(scene)
  , m_openCase(openCase)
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
  // Reached only after a successful load; a refused one leaves the update mode untouched here.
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
  if (!hasCase())
    return {};
  const OSGDesignModel* design = m_openCase->designModel();
  return reset ? design->buildResetCopyScene() : design->buildSaveScene();
}

void QtOSGSceneSink::showStages(StageMatrices* matrices, StageAttachments* attachments)
{
  removeStages();
  m_stages = new StageManageWidget(matrices, attachments, m_openCase->designModel(), m_scene);
  m_stages->show();
  // A widget is laid out when it is first shown, so the tab bar's width is read after show().
  m_stages->setTabWidth(m_stages->tabBar()->width());
  m_stages->setHomeY(m_scene->height() - app::stageTabsBottomOffset);
  const QScreen* screen = QGuiApplication::primaryScreen();
  // A share of the primary screen's width, not of the view's; without a screen the tabs start at
  // 0.
  const int left = screen ? int(screen->geometry().width() * app::stageTabsLeftShare) : 0;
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
  // Deleting null does nothing, so showStages can call this when no tabs exist.
  delete m_stages.data();
  m_stages.clear();
}

void QtOSGSceneSink::commitEmptyStage(bool add)
{
  if (m_stages)
    m_stages->commitEmptyStage(add);
}

void QtOSGSceneSink::setToothHidden(const QString& text, bool f)
{
  m_scene->setToothHidden(text, f);
}

void QtOSGSceneSink::setToothLocked(const QString& text, bool f)
{
  renamingTeeth([this, &text, f] { m_scene->setToothLocked(text, f); });
}

void QtOSGSceneSink::setToothAlone(const QString& text, bool f)
{
  renamingTeeth([this, &text, f] { m_scene->setToothAlone(text, f); });
}

void QtOSGSceneSink::renamingTeeth(const std::function<void()>& rename)
{
  // The stages are keyed by tooth node name; a renamed tooth keeps its stages.
  const MatrixTransformList& teeth = m_openCase->designModel()->teeth();
  // The names are copied because the rename changes the nodes themselves.
  std::vector<std::string> before;
  before.reserve(teeth.size());
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth)
    before.push_back(tooth->getName());
  rename();
  if (!m_stages)
    return;
  // Old and new names are paired by index, so `rename` must keep the order of the teeth.
  for (std::size_t i = 0; i < teeth.size() && i < before.size(); ++i) {
    if (teeth[i]->getName() != before[i])
      m_stages->workingStage().renameTooth(QString::fromStdString(before[i]),
                                           QString::fromStdString(teeth[i]->getName()));
  }
}
