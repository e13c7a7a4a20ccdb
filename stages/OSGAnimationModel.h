#pragma once

#include "design/DisPlayMode.h"
#include "stages/StageSequence.h"
#include "stages/gumMorph.h"

#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>
#include <osgAnimation/Animation>
#include <osgAnimation/Channel>

#include <functional>
#include <string>
#include <vector>

class AnimationManager;
class OSGDesignModel;
class QWidget;

// The stage animation of the open case: the scene group "ANIMATIONMODEL" that the 3D view puts
// under its root in place of the design model while the animation is shown. The view creates
// one and keeps it for its whole life; it is loaded on entering the animation and cleared on
// leaving it. Every tooth is a copy moved by one linear matrix channel through its poses (the
// untreated pose at 0, each stage at the share of the play length its steps end at); the gums
// of both jaws follow by per-vertex morphs between gum states computed at load.
class OSGAnimationModel : public osg::Group
{
public:
  // Play length after loading (seconds).
  static constexpr double defaultTotalTime = 10.0;

  OSGAnimationModel();

  // The keyframe times of stages with these step counts over `totalTime` seconds: 0, then where
  // each stage ends. Counts summing to 0 share the length evenly.
  static std::vector<double> keyframeTimes(const QVector<double>& stepCounts, double totalTime);

  // Builds the animation from the design's teeth and gum and the stages; the gum follows the
  // teeth when `gumMorphOn`, and is hidden otherwise. A progress dialog (parent `dialogParent`)
  // shows the load. Called on an empty model only.
  void loadAnimation(OSGDesignModel* designModel, const StageSequence& stages, bool gumMorphOn,
                     QWidget* dialogParent = nullptr);
  // Back to the empty model.
  void clearAnimation();
  bool isLoaded() const { return m_designModel != nullptr; }

  // Play from the paused time; pause at `t` seconds; the paused time.
  void play();
  void pause(double t);
  void setPausedTime(double t) { m_pausedTime = t; }
  double pausedTime() const { return m_pausedTime; }
  bool isPlaying() const;
  // Poses the teeth (and, with the gum on, the gums) at `t` seconds and keeps `t` as the paused
  // time; a playing animation plays on.
  void seek(double t);
  // Poses at the start (stops a playing animation) or at the end (always stops).
  void seekStart();
  void seekEnd();
  // With the gum on, the gum positions and normals at `t` seconds.
  void updateGumMorph(double t);
  // A new play length (seconds): every keyframe gets its time over it.
  void setTotalTime(int seconds);
  double totalTime() const { return m_totalTime; }
  // Whether a direct child has this name.
  bool hasChild(const std::string& name) const;
  // Shows stage `stage` (1-based): its attachments only, in the stage's colours.
  void highlightStage(int stage);
  // Every child of `group` in the gum colour of an odd (warm) or even (cool) stage.
  static void setGumColor(osg::Group* group, bool odd);

  // Overlays of the teeth as they stand now; showing one that is on does nothing.
  void showCurve();
  void clearCurve();
  void showNumber();
  void clearNumber();
  void showStripping();
  void clearStripping();
  // Which jaws are shown.
  void showBoth() { setDisplayMode(BothJaws); }
  void showLower() { setDisplayMode(LowerJawOnly); }
  void showUpper() { setDisplayMode(UpperJawOnly); }
  DisPlayMode displayMode() const { return m_displayMode; }
  // The gum following the teeth on or off.
  void setGumSurfaceVisible(bool on);
  bool gumMorphOn() const { return m_gumMorphOn; }

  // How the model asks for a frame after a change that only drawing shows (the view installs
  // it; frames are drawn on demand).
  void setRedrawRequest(std::function<void()> request) { m_redrawRequest = std::move(request); }

  const QVector<double>& stepCounts() const { return m_stepCounts; }
  int stageCount() const { return m_stageAttachments.size(); }
  AnimationManager* manager() const { return m_manager.get(); }
  const std::vector<osg::ref_ptr<osg::MatrixTransform>>& animatedTeeth() const
  {
    return m_animatedTeeth;
  }
  osg::Group* upperAnimation() const { return m_upperAnimation.get(); }
  osg::Group* lowerAnimation() const { return m_lowerAnimation.get(); }
  osg::Group* upperGum() const { return m_upperGum.get(); }
  osg::Group* lowerGum() const { return m_lowerGum.get(); }
  osg::Group* curveGroup() const { return m_curveGroup.get(); }
  osg::Group* strippingGroup() const { return m_strippingGroup.get(); }
  osg::Group* numberGroup() const { return m_numberGroup.get(); }
  // The pose of tooth copy `index` at `t` seconds, as its channel gives it.
  osg::Matrixf toothPoseAt(std::size_t index, double t) const;
  const stages::GumMorphMap& vertexMorphs() const { return m_vertexMorphs; }

  // Builds one tooth copy's channel from (time, pose) keyframes; public for the tests.
  using ToothKeyframes = std::vector<std::pair<double, osg::Matrixf>>;
  osg::ref_ptr<osgAnimation::MatrixLinearChannel> createToothChannel(osg::MatrixTransform* copy,
                                                                     const ToothKeyframes& keys);

protected:
  ~OSGAnimationModel() override;

private:
  void evaluateTeeth(double t);
  void buildGums(OSGDesignModel* designModel, const StageSequence& stages,
                 QProgressDialog* progress);
  void setDisplayMode(DisPlayMode mode);
  void applyDisplayMode();
  void showGumByDisplayMode();
  // Adds a filled overlay group and shows it by the display mode.
  void attachOverlay(osg::Group* group);
  void requestRedraw() const;
  // The centres of one jaw's tooth copies as posed now.
  osg::ref_ptr<osg::Vec3dArray> toothCentres(osg::Group* jaw) const;

  osg::ref_ptr<AnimationManager> m_manager;
  osg::ref_ptr<osgAnimation::Animation> m_player;
  osg::ref_ptr<osg::Group> m_upperAnimation;
  osg::ref_ptr<osg::Group> m_lowerAnimation;
  osg::ref_ptr<osg::Group> m_curveGroup;
  osg::ref_ptr<osg::Group> m_strippingGroup;
  osg::ref_ptr<osg::Group> m_numberGroup;
  osg::ref_ptr<osg::Group> m_upperGum;
  osg::ref_ptr<osg::Group> m_lowerGum;
  std::vector<osg::ref_ptr<osgAnimation::MatrixLinearChannel>> m_toothChannels;
  QVector<double> m_stepCounts;
  QVector<StageAttachmentMap> m_stageAttachments;
  std::vector<osg::ref_ptr<osg::MatrixTransform>> m_animatedTeeth;
  double m_pausedTime = 0.0;
  bool m_gumMorphOn = false;
  DisPlayMode m_displayMode = BothJaws;
  stages::GumMorphMap m_vertexMorphs;
  stages::GumMorphMap m_normalMorphs;
  OSGDesignModel* m_designModel = nullptr;
  double m_totalTime = defaultTotalTime;
  std::function<void()> m_redrawRequest;
};
