#include "output/print/PrintPreviewDialog.h"

#include "output/print/printModels.h"

#include "geometry/materials.h"
#include "scene/QtOSGScene.h"

#include <osg/LightModel>
#include <osgFX/SpecularHighlights>

#include <QCloseEvent>
#include <QHBoxLayout>

PrintPreviewDialog::PrintPreviewDialog(QtOSGScene* mainView)
  : QDialog(mainView, Qt::Dialog)
  , m_mainView(mainView)
{
  setObjectName(QStringLiteral("PrintPreviewDialog"));
  setWindowTitle(QStringLiteral("打印预览"));
  setModal(true);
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
  m_upperView->setPreviewModel(wrapModel(output::printFrame(true), upper).get());
  m_lowerView->setPreviewModel(wrapModel(output::printFrame(false), lower).get());
  m_upperView->setContinuousUpdate(true);
  m_lowerView->setContinuousUpdate(true);
}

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

  const double basePlane =
    model->getNumDescriptions() > 0 ? std::atof(model->getDescription(0).c_str()) : 0.0;
  const osg::Vec3d centre = model->getBound().center();
  const osg::Vec3d base = osg::Vec3d(centre.x(), basePlane, centre.z()) * rotation;
  wrapped->setMatrix(rotation * osg::Matrixd::translate(-base));
  return wrapped;
}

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
