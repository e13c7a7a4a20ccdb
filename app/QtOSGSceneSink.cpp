#include "app/QtOSGSceneSink.h"

#include "design/OSGDesignModel.h"
#include "scene/QtOSGScene.h"

#include <osg/Node>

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

void QtOSGSceneSink::showStages(StageMatrices*, StageAttachments*) {}

void QtOSGSceneSink::removeStages() {}

void QtOSGSceneSink::commitEmptyStage(bool) {}

void QtOSGSceneSink::setToothHidden(const QString&, bool) {}

void QtOSGSceneSink::setToothLocked(const QString&, bool) {}

void QtOSGSceneSink::setToothAlone(const QString&, bool) {}
