/*
 * Shows two print models in a pair of views, turned upright for print and resting with their base
 * at the origin. `setModels` must come before the dialog is shown: it wraps and stores the models,
 * and the show event then sets each camera from the stored bounds and the final pane sizes. Every
 * way of closing leads through `closeEvent`, which resumes the main view's redrawing.
 */
#include "output/print/PrintPreviewDialog.h"

#include "output/print/printModels.h"

#include "geometry/materials.h"
#include "scene/QtOSGScene.h"
#include "scene/SceneManipulator.h"
#include "scene/SceneViewer.h"

#include <osg/LightModel>
#include <osgFX/SpecularHighlights>

#include <QCloseEvent>
#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

PrintPreviewDialog::PrintPreviewDialog(QtOSGScene* mainView)
  : QDialog(mainView, Qt::Dialog)
  , m_mainView(mainView)
{
  setObjectName(QStringLiteral("PrintPreviewDialog"));
  setWindowTitle(QStringLiteral("打印预览"));
  setModal(true);
  // The dialog deletes itself on closing, so it must be created with `new` and not used
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(800, 400);
  auto* layout = new QHBoxLayout(this);
  layout->setSpacing(6);
  layout->setContentsMargins(6, 6, 6, 6);
  m_upperView = new QtOSGScene(this);
  m_lowerView = new QtOSGScene(this);
  layout->addWidget(m_upperView);
  layout->addWidget(m_lowerView);
}

void PrintPreviewDialog::setModels(osg::Node* upper, osg::Node* lower)
{
  m_upperModel = wrapModel(output::printFrame(true), upper);
  m_lowerModel = wrapModel(output::printFrame(false), lower);
  m_upperView->setPreviewModel(m_upperModel.get());
  m_lowerView->setPreviewModel(m_lowerModel.get());
  m_upperView->setContinuousUpdate(true);
  m_lowerView->setContinuousUpdate(true);
}

// The colour and lighting go into the model's own state set, so the node passed in is changed. A
// null model gives an empty transform, whose invalid bound makes `frameModel` leave the camera
// alone.
osg::ref_ptr<osg::MatrixTransform> PrintPreviewDialog::wrapModel(const osg::Matrixd& rotation,
                                                                 osg::Node* model)
{
  osg::ref_ptr<osg::MatrixTransform> wrapped = new osg::MatrixTransform;
  if (!model)
    return wrapped;
  osg::ref_ptr<osgFX::SpecularHighlights> highlights = new osgFX::SpecularHighlights;
  highlights->setLightNumber(1);
  highlights->setTextureUnit(0);
  highlights->setSpecularColor(osg::Vec4(0.3f, 0.3f, 0.3f, 0.6f));
  highlights->setSpecularExponent(16.0f);
  osg::StateSet* state = model->getOrCreateStateSet();
  geometry::setMaterialColor(state, 0.4, 0.8, 1.0, 1.0);
  osg::ref_ptr<osg::LightModel> lightModel = new osg::LightModel;
  lightModel->setTwoSided(true);
  lightModel->setColorControl(osg::LightModel::SINGLE_COLOR);
  lightModel->setAmbientIntensity(osg::Vec4(0.1f, 0.1f, 0.1f, 1.0f));
  state->setAttributeAndModes(lightModel.get(), osg::StateAttribute::ON);
  highlights->addChild(model);
  wrapped->addChild(highlights.get());

  // A missing or non-numeric description counts as a base plane at 0.
  const double basePlane =
    model->getNumDescriptions() > 0 ? std::atof(model->getDescription(0).c_str()) : 0.0;
  const osg::Vec3d centre = model->getBound().center();
  const osg::Vec3d base = osg::Vec3d(centre.x(), basePlane, centre.z()) * rotation;
  // The model is rotated first and then shifted by the rotated base point. Without rotation, a
  // centre of (10, 4, 20) and a base plane of -3 give a shift of (-10, 3, -20), which takes (10,
  // -3, 20) to the origin.
  wrapped->setMatrix(rotation * osg::Matrixd::translate(-base));
  return wrapped;
}

void PrintPreviewDialog::frameModel(QtOSGScene* view, const osg::Node* model)
{
  const osg::BoundingSphere bound = model ? model->getBound() : osg::BoundingSphere();
  if (!bound.valid() || bound.radius() <= 0.0f || view->width() <= 0 || view->height() <= 0)
    return;
  double fovy = 0.0, aspect = 0.0, zNear = 0.0, zFar = 0.0;
  if (!view->viewer()->getCamera()->getProjectionMatrixAsPerspective(fovy, aspect, zNear, zFar))
    return;
  // The view keeps its vertical angle when it is resized: its width is what the widget has now.
  aspect = double(view->width()) / view->height();
  const double halfHeight = osg::DegreesToRadians(fovy) / 2.0;
  const double halfWidth = std::atan(std::tan(halfHeight) * aspect);
  const double margin = 1.05;
  SceneManipulator* camera = view->manipulator();
  camera->setCenter(bound.center());
  // The sine is used because the view's edges must touch the sphere, not its middle section. With
  // a vertical angle of 30 degrees and a pane 200 by 400, the half angles are 15 and about 7.6
  // degrees; the smaller one puts a radius of 50 at a distance of about 395.
  camera->setDistance(margin * bound.radius() / std::sin(std::min(halfHeight, halfWidth)));
  view->update();
}

void PrintPreviewDialog::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  // The panes have their sizes from the layout once the dialog is shown.
  frameModel(m_upperView, m_upperModel.get());
  frameModel(m_lowerView, m_lowerModel.get());
}

// The base class would only hide the dialog, without a close event, leaving the main view paused
// and the dialog undeleted.
void PrintPreviewDialog::reject()
{
  close();
}

void PrintPreviewDialog::closeEvent(QCloseEvent* event)
{
  if (m_mainView)
    m_mainView->setContinuousUpdate(true);
  event->accept();
}
