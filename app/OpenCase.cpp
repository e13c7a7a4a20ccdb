#include "app/OpenCase.h"

#include "app/OSGDesignModelPort.h"
#include "design/OSGDesignModel.h"
#include "scene/QtOSGScene.h"
#include "stages/OSGAnimationModel.h"

OpenCase::OpenCase(QtOSGScene& view)
  : m_view(view)
  , m_design(new OSGDesignModel(&view, view.modifiedFlag()))
  , m_animation(new OSGAnimationModel)
  , m_designPort(std::make_unique<OSGDesignModelPort>(m_design.get()))
{
  // The animation changes poses and gum arrays between frames; only a drawn frame shows them.
  m_animation->setRedrawRequest([&view] { view.update(); });
  // A stage switch moves every tooth under the selection, which the view alone can drop.
  m_design->setSelectionReset([&view] { view.resetSelection(); });

  // What the design reports for the user reaches the window as the view's own signals.
  OSGDesignModel* design = m_design.get();
  QObject::connect(design, &OSGDesignModel::updateCosine, &view, &QtOSGScene::updateCosine);
  QObject::connect(design, &OSGDesignModel::autoDesignFinished, &view,
                   &QtOSGScene::autoDesignFinished);
  QObject::connect(design, &OSGDesignModel::curveDesignFinished, &view,
                   &QtOSGScene::curveDesignFinished);
  QObject::connect(design, &OSGDesignModel::showOperateTip, &view, &QtOSGScene::showOperateTip);
  QObject::connect(design, &OSGDesignModel::updateDragMat, &view, &QtOSGScene::updateDragMat);
  view.setDesignModelPort(m_designPort.get());
}

OpenCase::~OpenCase()
{
  m_view.setDesignModelPort(nullptr);
}
