#pragma once

#include "scene/AnimationModelPort.h"
#include "stages/StageSequence.h"

#include <osg/observer_ptr>

#include <QPointer>
#include <QWidget>

#include <functional>

class OSGAnimationModel;
class OSGDesignModel;

// The door through which the 3D view reaches the stage animation: loading takes the design
// model and the stages from the source the window installs (the stage tabs of the open case);
// the rest is forwarded to the animation model.
class OSGAnimationModelPort : public AnimationModelPort
{
public:
  struct Source
  {
    OSGDesignModel* designModel = nullptr;
    StageSequence stages;
  };

  // `source` gives what the animation is built from at the moment of loading; dialogs go to
  // `dialogParent`. The model is watched, not owned.
  OSGAnimationModelPort(OSGAnimationModel* model, std::function<Source()> source,
                        QWidget* dialogParent);

  // The animation model itself, the group the view shows; null when the model is gone.
  osg::Group* modelNode() override;
  void loadAnimation(bool realTime) override;
  void clearAnimation() override;
  bool isPlaying() const override;
  void showBoth() override;
  void showLower() override;
  void showUpper() override;
  DisPlayMode displayMode() const override;
  void showCurve() override;
  void clearCurve() override;
  void showNumber() override;
  void clearNumber() override;
  void showStripping() override;
  void clearStripping() override;

private:
  osg::observer_ptr<OSGAnimationModel> m_model;
  std::function<Source()> m_source;
  QPointer<QWidget> m_dialogParent;
};
