#pragma once

#include <osg/ref_ptr>

#include <memory>

class OSGAnimationModel;
class OSGDesignModel;
class OSGDesignModelPort;
class QtOSGScene;

// The case open in the window, as far as it is modelled: its treatment design and its stage
// animation. It lives as long as the window and owns both models; a case fills the design model
// when it is opened and empties it when it is closed. The 3D view shows the models through its
// ports and knows them by nothing else; the window's commands fetch them from here.
class OpenCase
{
public:
  // Creates both models and hands the design model to `view` through its design port; the
  // view asks the design model's questions, keeps its unsaved-changes flag and draws the frames
  // the animation asks for. `view` must outlive this object.
  explicit OpenCase(QtOSGScene& view);
  // Takes the design port back from the view.
  ~OpenCase();

  OpenCase(const OpenCase&) = delete;
  OpenCase& operator=(const OpenCase&) = delete;

  OSGDesignModel* designModel() const { return m_design.get(); }
  OSGAnimationModel* animationModel() const { return m_animation.get(); }

private:
  QtOSGScene& m_view;
  osg::ref_ptr<OSGDesignModel> m_design;
  osg::ref_ptr<OSGAnimationModel> m_animation;
  std::unique_ptr<OSGDesignModelPort> m_designPort;
};
