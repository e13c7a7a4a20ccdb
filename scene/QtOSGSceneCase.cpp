#include "scene/QtOSGScene.h"

#include "design/OSGDesignModel.h"
#include "design/OSGDesignModelPort.h"
#include "platform/settingFlag.h"
#include "scene/AnimationModelPort.h"
#include "scene/BaseDragger.h"
#include "scene/ClosedSurfaces.h"
#include "scene/DraggerManager.h"
#include "scene/LinearMeasure.h"
#include "scene/PickNode.h"
#include "scene/PickTriangle.h"
#include "scene/SceneManipulator.h"
#include "scene/SceneViewer.h"
#include "scene/drawFromBufferObjects.h"
#include "stages/OSGAnimationModel.h"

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

  const bool loaded = m_designModel->loadDesign(caseGroup, realTime, progress.get());
  if (loaded) {
    m_casePort = std::make_unique<OSGDesignModelPort>(m_designModel.get());
    setDesignModelPort(m_casePort.get());
    connectCase();

    drawFromBufferObjects(*m_designModel);
    m_closedSurfaces->collectTeeth(*m_designModel);
    m_root->addChild(m_designModel.get());
    m_root->addChild(m_compareGroup.get());
    m_root->addChild(m_originalCurveGroup.get());
    m_root->addChild(m_background.get());
    m_viewer->setSceneData(m_root.get());
    homeView();
    const osg::BoundingSphere bound = m_designModel->getBound();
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
  OSGDesignModel* model = m_designModel.get();
  OSGDesignModelPort* port = m_casePort.get();
  BaseDragger* move = m_moveDragger.get();
  BaseDragger* rotate = m_rotateDragger.get();
  BaseDragger* plane = m_planeDragger.get();
  m_caseConnections = {
    connect(model, &OSGDesignModel::updateCosine, this, &QtOSGScene::updateCosine),
    connect(model, &OSGDesignModel::autoDesignFinished, this, &QtOSGScene::autoDesignFinished),
    connect(model, &OSGDesignModel::curveDesignFinished, this, &QtOSGScene::curveDesignFinished),
    connect(model, &OSGDesignModel::showOperateTip, this, &QtOSGScene::showOperateTip),
    connect(model, &OSGDesignModel::updateDragMat, this, &QtOSGScene::updateDragMat),
    connect(move, &BaseDragger::updateNurbsSurface, port, &OSGDesignModelPort::updateNurbsSurface),
    connect(rotate, &BaseDragger::updateNurbsSurface, port,
            &OSGDesignModelPort::updateNurbsSurface),
    connect(move, &BaseDragger::updateGeneralCurve, port, &OSGDesignModelPort::updateGeneralCurve),
    connect(rotate, &BaseDragger::updateGeneralCurve, port,
            &OSGDesignModelPort::updateGeneralCurve),
    connect(plane, &BaseDragger::updateProjectCurve, port, &OSGDesignModelPort::updateProjectCurve),
    connect(plane, &BaseDragger::updateDesign, port, &OSGDesignModelPort::updateDesign),
    connect(move, &BaseDragger::updateAttachment, port, &OSGDesignModelPort::updateAttachment),
    connect(rotate, &BaseDragger::updateAttachment, port, &OSGDesignModelPort::updateAttachment),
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
  setDesignModelPort(nullptr);
  m_casePort.reset();

  m_viewer->setSceneData(m_background.get());
  m_closedSurfaces->clear();
  m_designModel->clearDesign();
  m_compareGroup->removeChildren(0, m_compareGroup->getNumChildren());
  m_originalCurveGroup->removeChildren(0, m_originalCurveGroup->getNumChildren());
  m_root->removeChild(m_designModel.get());
  m_root->removeChild(m_compareGroup.get());
  m_root->removeChild(m_originalCurveGroup.get());
  m_root->removeChild(m_background.get());
  if (hasModel("ANIMATIONMODEL")) {
    m_animationPort->clearAnimation();
    m_root->removeChild(m_animationModel.get());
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
  const osg::BoundingSphere bound = m_designModel->getBound();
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
  osg::Node::DescriptionList& descriptions = m_designModel->getDescriptions();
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
