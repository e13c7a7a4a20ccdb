#include "scene/QtOSGScene.h"

#include "platform/settingFlag.h"
#include "scene/AnimationModelPort.h"
#include "scene/BaseDragger.h"
#include "scene/ClosedSurfaces.h"
#include "scene/DesignModelPort.h"
#include "scene/DraggerManager.h"
#include "scene/LinearMeasure.h"
#include "scene/PickNode.h"
#include "scene/PickTriangle.h"
#include "scene/SceneManipulator.h"
#include "scene/SceneViewer.h"
#include "scene/drawFromBufferObjects.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QScreen>

namespace {

// Progress steps of the load beyond one per child of the case root.
constexpr int extraLoadSteps = 20;
constexpr double homeDistanceRadii = 2.5;
constexpr double zoomReferenceRadii = 0.6;
constexpr int topView = 2;
// Description entries of the design model's node holding the case texts.
constexpr unsigned int treatmentTimeEntry = 7;
constexpr unsigned int treatmentOpinionEntry = 8;

// Real-time gum calculation is on unless a non-empty stored value says otherwise.
bool designRealTimeSetting()
{
  return platform::storedFlag(QStringLiteral("designRealTimeCal"), true);
}

} // namespace

std::unique_ptr<QProgressDialog> QtOSGScene::createLoadProgress(int maximum)
{
  auto progress = std::make_unique<QProgressDialog>(QStringLiteral("正在加载文件"),
                                                    QStringLiteral("取消"), 0, maximum, this);
  progress->setWindowTitle(QStringLiteral("加载进度"));
  progress->setCancelButton(nullptr);
  progress->setFont(QFont(QStringLiteral("微软雅黑")));
  progress->setModal(true);
  // The load fills the range exactly; the dialog stays until the case is in the view, so that
  // its going and the case's first frame are drawn together rather than the window twice.
  progress->setAutoReset(false);
  progress->setAutoClose(false);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize desktop = screen->virtualSize();
    progress->move((desktop.width() - progress->width()) / 2,
                   (desktop.height() - progress->height()) / 2);
  }
  progress->setValue(0);
  progress->show();
  return progress;
}

bool QtOSGScene::loadCase(osg::Node* caseRoot)
{
  // The root comes from a file the user chose: anything but a group is no case.
  osg::Group* caseGroup = caseRoot ? caseRoot->asGroup() : nullptr;
  if (!caseGroup)
    return false;
  // Loading over a shown case would wire the model twice.
  if (!m_caseConnections.empty())
    clearScene();

  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool realTime = designRealTimeSetting();
  std::unique_ptr<QProgressDialog> progress =
    createLoadProgress(static_cast<int>(caseGroup->getNumChildren()) + extraLoadSteps);
  QCoreApplication::processEvents();

  osg::Group* design = m_designPort->modelNode();
  const bool loaded = design && m_designPort->loadDesign(caseGroup, realTime, progress.get());
  if (loaded) {
    connectCase();

    drawFromBufferObjects(*design);
    m_closedSurfaces->collectTeeth(*design);
    m_root->addChild(design);
    m_root->addChild(m_compareGroup.get());
    m_root->addChild(m_originalCurveGroup.get());
    m_root->addChild(m_background.get());
    m_viewer->setSceneData(m_root.get());
    homeView();
    const osg::BoundingSphere bound = design->getBound();
    m_manipulator->setReferenceDistance(
      static_cast<float>(zoomReferenceRadii * (bound.valid() ? bound.radius() : 0.0)));
  }

  // No events here: the frame that shows the case is drawn once the caller has finished
  // opening it, not once now and again then.
  QApplication::restoreOverrideCursor();
  if (progress)
    progress->close();
  update();
  return loaded;
}

void QtOSGScene::connectCase()
{
  // The draggers' reports reach the design model through its port, which forwards what the
  // model provides.
  BaseDragger* move = m_moveDragger.get();
  BaseDragger* rotate = m_rotateDragger.get();
  BaseDragger* plane = m_planeDragger.get();
  const auto surface = [this](const QString& name, const osg::Matrixd& matrix) {
    m_designPort->updateNurbsSurface(name, matrix);
  };
  const auto curve = [this](osg::MatrixTransform* tooth) {
    m_designPort->updateGeneralCurve(tooth);
  };
  const auto attachment = [this](osg::MatrixTransform* node, osg::Matrixd& movedFromMatrix) {
    m_designPort->updateAttachment(node, movedFromMatrix);
  };
  m_caseConnections = {
    connect(move, &BaseDragger::updateNurbsSurface, this, surface),
    connect(rotate, &BaseDragger::updateNurbsSurface, this, surface),
    connect(move, &BaseDragger::updateGeneralCurve, this, curve),
    connect(rotate, &BaseDragger::updateGeneralCurve, this, curve),
    connect(plane, &BaseDragger::updateProjectCurve, this,
            [this](const QString& name, const osg::Vec3d& point) {
              m_designPort->updateProjectCurve(name, point);
            }),
    connect(plane, &BaseDragger::updateDesign, this,
            [this](osg::MatrixTransform* box, osg::Matrixd& movedFromMatrix) {
              m_designPort->updateDesign(box, movedFromMatrix);
            }),
    connect(move, &BaseDragger::updateAttachment, this, attachment),
    connect(rotate, &BaseDragger::updateAttachment, this, attachment),
  };
}

void QtOSGScene::clearScene()
{
  // Measuring and the animation take the point picker out of the handlers but leave its mark
  // under the root, which the next case shares: clear both tools whatever is installed.
  m_pickTriangle->clearPick();
  removeEventHandler(m_pickTriangle.get());
  m_measure->reset();
  m_measure->clearMeasurements();
  removeEventHandler(m_measure.get());
  addEventHandler(m_pickNode.get());
  m_pickNode->clearPicked();
  m_draggerManager->clearSelection();

  for (const QMetaObject::Connection& connection : m_caseConnections)
    disconnect(connection);
  m_caseConnections.clear();

  m_viewer->setSceneData(m_background.get());
  m_closedSurfaces->clear();
  m_designPort->clearDesign();
  m_compareGroup->removeChildren(0, m_compareGroup->getNumChildren());
  m_originalCurveGroup->removeChildren(0, m_originalCurveGroup->getNumChildren());
  if (osg::Group* design = m_designPort->modelNode())
    m_root->removeChild(design);
  m_root->removeChild(m_compareGroup.get());
  m_root->removeChild(m_originalCurveGroup.get());
  m_root->removeChild(m_background.get());
  if (hasModel("ANIMATIONMODEL")) {
    m_animationPort->clearAnimation();
    if (osg::Group* animation = m_animationPort->modelNode())
      m_root->removeChild(animation);
  }

  m_modified = false;
  m_designMode = GeneralDesignMode;
  m_continuousUpdate = false;
  setSelectCursor();
  update();
}

void QtOSGScene::homeView()
{
  // Without a case there is nothing to frame, and an eye on the centre has no direction.
  const osg::Group* design = m_designPort->modelNode();
  if (!design)
    return;
  const osg::BoundingSphere bound = design->getBound();
  if (!bound.valid() || bound.radius() <= 0.0f)
    return;
  const osg::Vec3d centre = bound.center();
  m_manipulator->setHomePosition(centre + osg::Vec3d(0.0, 0.0, homeDistanceRadii * bound.radius()),
                                 centre, osg::Z_AXIS);
  m_manipulator->setAutoComputeHomePosition(false);
  m_viewer->home();
  m_manipulator->setView(topView);
  update();
}

void QtOSGScene::setCaseDescription(unsigned int entry, const QString& text)
{
  // A loaded case holds these entries; a shorter list is padded so the entry keeps its place.
  osg::Group* design = m_designPort->modelNode();
  if (!design)
    return;
  osg::Node::DescriptionList& descriptions = design->getDescriptions();
  if (descriptions.size() <= entry)
    descriptions.resize(entry + 1);
  descriptions[entry] = text.toUtf8().toStdString();
}

void QtOSGScene::setTreatmentOpinion(const QString& text)
{
  setCaseDescription(treatmentOpinionEntry, text);
  m_modified = true;
}

void QtOSGScene::setTreatmentTime(const QString& text)
{
  setCaseDescription(treatmentTimeEntry, text);
}
