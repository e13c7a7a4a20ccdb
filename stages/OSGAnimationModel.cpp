/*
 * Builds a playable copy of the teeth and gums from a sequence of stages and poses it for a given
 * moment of the play length. loadAnimation gives each tooth a keyframed matrix channel, has
 * buildGums compute the gum states, then links the channels to the scene. After that the manager
 * drives the channels during play, while the seek methods evaluate them directly; the gum morphs
 * advance in updateGumMorph. Channels and morphs share the times from keyframeTimes, so
 * setTotalTime has to retime both. clearAnimation must run before another load.
 */
#include "stages/OSGAnimationModel.h"

#include "stages/AnimationManager.h"
#include "stages/stageFractions.h"
#include "stages/stageGumSurfaces.h"
#include "stages/storedPose.h"

#include "design/OSGDesignModel.h"
#include "design/advanceProgress.h"
#include "design/clearVertexColours.h"
#include "geometry/materials.h"

#include <osgAnimation/StackedMatrixElement>
#include <osgAnimation/UpdateMatrixTransform>

#include <QCoreApplication>
#include <QFont>
#include <QProgressDialog>

#include <memory>

namespace {

// Seconds by which seekStart and seekEnd stay inside the two ends of the timeline.
constexpr double edgeTime = 1e-6;
constexpr int fixedLoadSteps = 14;
constexpr int loadStepsPerStage = 5;
constexpr unsigned int shownMask = 1;
constexpr unsigned int hiddenMask = 0;

// The load runs on the calling thread and cannot be cancelled, so the button is removed. The zero
// minimum duration and the processEvents call get the dialog on screen before the long work
// starts.
std::unique_ptr<QProgressDialog> createLoadProgress(QWidget* parent, int maximum)
{
  auto progress = std::make_unique<QProgressDialog>(QStringLiteral("正在加载动画"),
                                                    QStringLiteral("取消"), 0, maximum, parent);
  progress->setCancelButton(nullptr);
  progress->setWindowTitle(QStringLiteral("加载进度"));
  progress->setFont(QFont(QStringLiteral("微软雅黑")));
  progress->setWindowModality(Qt::ApplicationModal);
  progress->setMinimumDuration(0);
  progress->setValue(0);
  progress->show();
  QCoreApplication::processEvents();
  return progress;
}

void setNodeColor(osg::Node* node, double r, double g, double b)
{
  if (node)
    geometry::setMaterialColor(node->getOrCreateStateSet(), r, g, b, 1.0);
}

// The jaw is read from the seventh character; a shorter name counts as a lower tooth.
bool isUpperToothName(const std::string& name)
{
  return name.size() > 6 && name[6] == 'U';
}

} // namespace

// The groups live as long as the model but start detached: loadAnimation and the overlay methods
// add them as children, and clearAnimation takes them out and empties them for reuse.
OSGAnimationModel::OSGAnimationModel()
  : m_manager(new AnimationManager)
  , m_player(new osgAnimation::Animation)
  , m_upperAnimation(new osg::Group)
  , m_lowerAnimation(new osg::Group)
  , m_curveGroup(new osg::Group)
  , m_strippingGroup(new osg::Group)
  , m_numberGroup(new osg::Group)
  , m_upperGum(new osg::Group)
  , m_lowerGum(new osg::Group)
{
  setName("ANIMATIONMODEL");
  m_player->setName("player");
  m_player->setPlayMode(osgAnimation::Animation::ONCE);
  m_upperAnimation->setName("upperAnimation");
  m_lowerAnimation->setName("lowerAnimation");
  m_curveGroup->setName("SHOWCURVE");
  m_strippingGroup->setName("SHOWCOLL");
  m_numberGroup->setName("SHOWNUM");
}

OSGAnimationModel::~OSGAnimationModel() = default;

// Gives one time more than there are stages, which is why stage j uses entry j + 1. Step counts 10
// and 30 over 10 seconds give 0, 2.5 and 10.
std::vector<double> OSGAnimationModel::keyframeTimes(const QVector<double>& stepCounts,
                                                     double totalTime)
{
  std::vector<double> times;
  for (double fraction : stages::stageFractions(stepCounts))
    times.push_back(fraction * totalTime);
  return times;
}

osg::ref_ptr<osgAnimation::MatrixLinearChannel> OSGAnimationModel::createToothChannel(
  osg::MatrixTransform* copy, const ToothKeyframes& keys)
{
  // osgAnimation links by name: the channel's target name must match the callback, and its own
  // name the stacked element. One string serves for all of them, so tooth names have to be unique;
  // a mismatch would leave the tooth unmoved.
  const std::string target = copy->getName() + "pos";
  osg::ref_ptr<osgAnimation::UpdateMatrixTransform> update =
    new osgAnimation::UpdateMatrixTransform(target);
  update->getStackedTransforms().push_back(
    new osgAnimation::StackedMatrixElement(target, osg::Matrix::identity()));
  copy->setUpdateCallback(update.get());

  osg::ref_ptr<osgAnimation::MatrixLinearChannel> channel = new osgAnimation::MatrixLinearChannel;
  channel->setName(target);
  channel->setTargetName(target);
  osgAnimation::MatrixKeyframeContainer* container =
    channel->getOrCreateSampler()->getOrCreateKeyframeContainer();
  // The sampler searches the keys by time, so they must arrive in ascending order.
  for (const auto& [time, pose] : keys)
    container->push_back(osgAnimation::MatrixKeyframe(time, pose));
  return channel;
}

void OSGAnimationModel::loadAnimation(OSGDesignModel* designModel, const StageSequence& stages,
                                      bool gumMorphOn, QWidget* dialogParent)
{
  // Leaves before anything is attached, so the model still counts as unloaded.
  if (!designModel || stages.stageCount() == 0)
    return;
  addChild(m_upperAnimation.get());
  addChild(m_lowerAnimation.get());
  addChild(m_upperGum.get());
  addChild(m_lowerGum.get());
  setDescriptions(designModel->getDescriptions());
  m_designModel = designModel;
  m_stageAttachments = stages.attachments;

  const MatrixTransformList& teeth = designModel->teeth();
  // With 28 teeth and 3 stages the dialog's maximum is 28 + 5 * 2 + 14 = 52.
  const int committed = stages.stageCount() - 1;
  std::unique_ptr<QProgressDialog> progress = createLoadProgress(
    dialogParent, static_cast<int>(teeth.size()) + loadStepsPerStage * committed + fixedLoadSteps);

  // Both members must be set before buildGums, which derives its own keyframe times from them.
  m_stepCounts = stages.stepCounts;
  m_totalTime = defaultTotalTime;
  const std::vector<double> times = keyframeTimes(m_stepCounts, m_totalTime);

  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth) {
    // The deep copy gives the tooth its own state sets and geometry, so recolouring it here or in
    // highlightStage leaves the design model as it was.
    osg::ref_ptr<osg::MatrixTransform> copy =
      static_cast<osg::MatrixTransform*>(tooth->clone(osg::CopyOp::DEEP_COPY_ALL));
    // Callback, matrix and mask come over from the design tooth. The poses replace its matrix, and
    // a tooth hidden in the design must still show here.
    copy->setUpdateCallback(nullptr);
    copy->setMatrix(osg::Matrix::identity());
    copy->setNodeMask(shownMask);
    // Analysis colours belong to the pose they were measured on, not to every stage played.
    design::clearVertexColours(copy.get());
    if (copy->getNumChildren() > 0)
      setNodeColor(copy->getChild(0), 0.94, 0.91, 0.82);

    // A tooth missing from a stage keeps the pose of the keyframe before.
    ToothKeyframes keys{ { 0.0, osg::Matrixf::translate(1e-6F, 0.0F, 0.0F) } };
    const QString name = QString::fromStdString(tooth->getName());
    // The start key already in the list gives even a tooth missing from the first stage something
    // to repeat. A tooth with poses in stages 1 and 3 rests through stage 2, then moves during
    // stage 3.
    for (int j = 0; j < stages.stageCount(); ++j) {
      const auto pose = stages.poses.at(j).constFind(name);
      const bool usable = pose != stages.poses.at(j).constEnd() && stages::isUsablePose(*pose);
      keys.emplace_back(times.at(static_cast<std::size_t>(j) + 1),
                        usable ? stages::narrowedPose(*pose) : keys.back().second);
    }
    osg::ref_ptr<osgAnimation::MatrixLinearChannel> channel = createToothChannel(copy.get(), keys);
    m_player->addChannel(channel.get());
    // Channels and copies are appended together, so one index means the same tooth in both
    // vectors; toothPoseAt relies on this.
    m_toothChannels.push_back(channel);
    m_animatedTeeth.push_back(copy);
    (isUpperToothName(tooth->getName()) ? m_upperAnimation : m_lowerAnimation)
      ->addChild(copy.get());
    design::advanceProgress(progress.get(), 1);
  }

  // Needs the finished tooth copies, which are handed to the stage gum builder.
  buildGums(designModel, stages, progress.get());

  // The duration comes from the channels, so all of them must have been added. Linking searches
  // the scene below this node for the callbacks, so the copies must already hang there.
  m_player->computeDuration();
  m_manager->registerAnimation(m_player.get());
  m_manager->link(this);
  addUpdateCallback(m_manager.get());

  // The gums are built even when off and merely masked, so they can be switched on later without
  // another load.
  m_gumMorphOn = gumMorphOn;
  if (!gumMorphOn) {
    m_upperGum->setNodeMask(hiddenMask);
    m_lowerGum->setNodeMask(hiddenMask);
  }
  progress->close();
  requestRedraw();
}

// Works in three passes: collect the gum states of both jaws, merge each state into a single
// geometry, then make one morph node per list from these geometries.
void OSGAnimationModel::buildGums(OSGDesignModel* designModel, const StageSequence& stages,
                                  QProgressDialog* progress)
{
  JawDesign& upper = designModel->upperJaw();
  JawDesign& lower = designModel->lowerJaw();
  const std::pair<JawDesign*, osg::Group*> jaws[] = { { &upper, m_upperGum.get() },
                                                      { &lower, m_lowerGum.get() } };
  for (const auto& [jaw, gum] : jaws)
    stages::copyFixedGumPieces(jaw->surface.get(), gum);

  stages::GumStateLists lists;
  osg::ref_ptr<osg::Group> initial[4] = { new osg::Group, new osg::Group, new osg::Group,
                                          new osg::Group };
  stages::buildInitialGumSurfaces(designModel, initial[0].get(), initial[1].get(), initial[2].get(),
                                  initial[3].get());
  // The untreated state goes first in each list, so that state i belongs to keyframe time i.
  lists.upperMain.push_back(initial[0]);
  lists.lowerMain.push_back(initial[1]);
  lists.upperTop.push_back(initial[2]);
  lists.lowerTop.push_back(initial[3]);
  design::advanceProgress(progress, 1);

  // The updaters belong to the design model, so their modes are remembered here and put back after
  // the stages are built. The 0 for a missing updater is never written back.
  const int upperMode = upper.gumUpdater ? upper.gumUpdater->updateMode() : 0;
  const int lowerMode = lower.gumUpdater ? lower.gumUpdater->updateMode() : 0;
  for (SurfaceArrayUpdate* updater : { upper.gumUpdater.get(), lower.gumUpdater.get() }) {
    if (updater)
      updater->setUpdateMode(SurfaceArrayUpdate::Stage);
  }
  for (const StageMatrixMap& stage : stages.poses) {
    stages::buildStageGumSurfaces(designModel, stage, lists, m_animatedTeeth);
    design::advanceProgress(progress, 1);
  }
  // Runs while the updaters are still in Stage mode; their saved modes return afterwards.
  stages::restoreGumUpdaters(designModel);
  if (upper.gumUpdater)
    upper.gumUpdater->setUpdateMode(upperMode);
  if (lower.gumUpdater)
    lower.gumUpdater->setUpdateMode(lowerMode);

  const std::vector<double> times = keyframeTimes(m_stepCounts, m_totalTime);
  // Main and top surfaces morph separately but end up under the same jaw group, so one mask hides
  // both.
  const std::pair<stages::GumStateList*, osg::Group*> morphs[] = {
    { &lists.upperMain, m_upperGum.get() },
    { &lists.upperTop, m_upperGum.get() },
    { &lists.lowerMain, m_lowerGum.get() },
    { &lists.lowerTop, m_lowerGum.get() },
  };
  std::vector<std::vector<osg::ref_ptr<osg::Geometry>>> geometries;
  for (const auto& entry : morphs) {
    std::vector<osg::ref_ptr<osg::Geometry>> states;
    for (const osg::ref_ptr<osg::Group>& state : *entry.first) {
      osg::ref_ptr<osg::Geode> merged = stages::mergeGumGroup(state.get(), progress);
      // A merge without a usable geometry is recorded as null, keeping the positions in the list
      // aligned with the times. The ref_ptr in the list keeps a geometry alive once its merged
      // geode is gone.
      osg::Drawable* drawable = merged->getNumDrawables() > 0 ? merged->getDrawable(0) : nullptr;
      states.emplace_back(drawable ? drawable->asGeometry() : nullptr);
    }
    geometries.push_back(std::move(states));
  }
  for (std::size_t i = 0; i < geometries.size(); ++i) {
    // A list with an unbuilt state cannot be paired either: it shows its last state.
    const bool complete = std::all_of(geometries[i].begin(), geometries[i].end(),
                                      [](const auto& g) { return g.valid(); });
    // A complete list registers its arrays in the two morph maps. An incomplete one passes no
    // maps, so later morphing and retiming do not reach it.
    osg::ref_ptr<osg::Geode> geode =
      complete ? stages::createGumMorphNode(geometries[i], times, &m_vertexMorphs, &m_normalMorphs,
                                            progress)
               : stages::createGumMorphNode({}, {}, nullptr, nullptr, progress);
    morphs[i].second->addChild(geode.get());
  }
}

// Stops playback first, then detaches the groups, empties them and resets the state. Step counts,
// play length and the gum switch keep their values, as the next load overwrites them.
void OSGAnimationModel::clearAnimation()
{
  m_manager->stopAll();
  removeChild(m_upperAnimation.get());
  removeChild(m_lowerAnimation.get());
  removeUpdateCallback(m_manager.get());
  for (osg::Group* group : { m_upperGum.get(), m_lowerGum.get(), m_curveGroup.get(),
                             m_strippingGroup.get(), m_numberGroup.get() })
    removeChild(group);
  for (osg::Group* group :
       { m_upperAnimation.get(), m_lowerAnimation.get(), m_curveGroup.get(), m_strippingGroup.get(),
         m_numberGroup.get(), m_upperGum.get(), m_lowerGum.get() }) {
    group->removeChildren(0, group->getNumChildren());
    // Otherwise a jaw hidden by the display mode would still be hidden after the next load.
    group->setNodeMask(shownMask);
  }
  m_toothChannels.clear();
  m_vertexMorphs.clear();
  m_normalMorphs.clear();
  m_animatedTeeth.clear();
  m_stageAttachments.clear();
  m_manager->unregisterAnimation(m_player.get());
  // The player holds its own references to the channels, so clearing m_toothChannels is not
  // enough: the next load would add its channels to the old ones.
  for (const osg::ref_ptr<osgAnimation::Channel>& channel : m_player->getChannels())
    channel->setTarget(nullptr);
  m_player->getChannels().clear();
  m_player->computeDuration();
  getDescriptions().clear();
  // This pointer doubles as the loaded flag behind isLoaded.
  m_designModel = nullptr;
  m_pausedTime = 0.0;
  m_displayMode = BothJaws;
}

void OSGAnimationModel::play()
{
  m_manager->playFrom(m_player.get(), m_pausedTime);
  requestRedraw();
}

// The time comes from the caller and is not read from the manager; the next play resumes there.
// Nothing is posed here.
void OSGAnimationModel::pause(double t)
{
  m_manager->stopAnimation(m_player.get());
  m_pausedTime = t;
}

bool OSGAnimationModel::isPlaying() const
{
  return m_manager->isPlaying(m_player.get());
}

// Samples the channels without the manager. The result reaches a copy's matrix when its update
// callback runs in the next update traversal, so code reading getMatrix before that still sees the
// old pose.
void OSGAnimationModel::evaluateTeeth(double t)
{
  for (const osg::ref_ptr<osgAnimation::MatrixLinearChannel>& channel : m_toothChannels) {
    // Two seeks between frames must not blend into each other.
    if (channel->getTarget())
      channel->getTarget()->reset();
    channel->update(t, 1.0F, 1);
  }
  requestRedraw();
}

void OSGAnimationModel::seek(double t)
{
  evaluateTeeth(t);
  updateGumMorph(t);
  m_pausedTime = t;
}

// Poses the teeth alone. The paused time and the gum stay as they were, so a caller that wants
// them to follow uses setPausedTime and updateGumMorph; the same holds for seekEnd.
void OSGAnimationModel::seekStart()
{
  if (isPlaying())
    m_manager->stopAnimation(m_player.get());
  evaluateTeeth(edgeTime);
}

void OSGAnimationModel::seekEnd()
{
  m_manager->stopAnimation(m_player.get());
  evaluateTeeth(m_totalTime - edgeTime);
}

void OSGAnimationModel::updateGumMorph(double t)
{
  // While the gum is off its arrays keep their last morph, so after switching it on they need a
  // call with the current time.
  if (!m_gumMorphOn)
    return;
  stages::morphGumArrays(m_vertexMorphs, t, "vertex");
  stages::morphGumArrays(m_normalMorphs, t, "normal");
  requestRedraw();
}

// Moves the keys in time and leaves the poses alone: going from 10 to 20 seconds turns keys at 0,
// 2.5 and 10 into 0, 5 and 20. The paused time is not rescaled.
void OSGAnimationModel::setTotalTime(int seconds)
{
  m_totalTime = seconds;
  const std::vector<double> times = keyframeTimes(m_stepCounts, m_totalTime);
  for (const osg::ref_ptr<osgAnimation::MatrixLinearChannel>& channel : m_toothChannels) {
    osgAnimation::MatrixKeyframeContainer* keys =
      channel->getSamplerTyped()->getKeyframeContainerTyped();
    for (std::size_t i = 0; i < std::min<std::size_t>(keys->size(), times.size()); ++i)
      (*keys)[i].setTime(times[i]);
  }
  // The gums need the same new times as the teeth, or the two would drift apart during play.
  stages::retimeGumMorphs(m_vertexMorphs, times);
  stages::retimeGumMorphs(m_normalMorphs, times);
  m_player->computeDuration();
}

// Reads the sampler directly, so neither the scene nor playback is touched. An index out of range
// throws.
osg::Matrixf OSGAnimationModel::toothPoseAt(std::size_t index, double t) const
{
  osg::Matrixf pose;
  m_toothChannels.at(index)->getSamplerTyped()->getValueAt(t, pose);
  return pose;
}

// Overlay groups are children just while shown, so asking for "SHOWCURVE" tells whether the curve
// is on.
bool OSGAnimationModel::hasChild(const std::string& name) const
{
  for (unsigned int i = 0; i < getNumChildren(); ++i) {
    if (getChild(i)->getName() == name)
      return true;
  }
  return false;
}

void OSGAnimationModel::highlightStage(int stage)
{
  // A stage out of range leaves the colours and attachments of the last highlighted stage.
  if (stage < 1 || stage > m_stageAttachments.size())
    return;
  const bool odd = stage % 2 == 1;
  const StageAttachmentMap& shown = m_stageAttachments.at(stage - 1);
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_animatedTeeth) {
    // A tooth without an entry gives an empty list, which hides all its attachments.
    const QStringList names = shown.value(QString::fromStdString(tooth->getName()));
    // Child 0 is the tooth surface; the attachments start at 1.
    for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
      osg::Node* attachment = tooth->getChild(i);
      const bool visible = names.contains(QString::fromStdString(attachment->getName()));
      attachment->setNodeMask(visible ? shownMask : hiddenMask);
      osg::Group* group = attachment->asGroup();
      if (visible && group && group->getNumChildren() > 0)
        setNodeColor(group->getChild(0), odd ? 1.0 : 0.5, 1.0, 1.0);
    }
    // Even stages swap red and blue: the warm 0.94, 0.91, 0.82 used at load becomes the cool 0.82,
    // 0.91, 0.94.
    if (tooth->getNumChildren() > 0)
      setNodeColor(tooth->getChild(0), odd ? 0.94 : 0.82, 0.91, odd ? 0.82 : 0.94);
  }
  setGumColor(m_upperGum.get(), odd);
  setGumColor(m_lowerGum.get(), odd);
  requestRedraw();
}

void OSGAnimationModel::setGumColor(osg::Group* group, bool odd)
{
  // Covers the fixed gum pieces as well as the morph nodes, since both are children of the group.
  // The group must not be null.
  for (unsigned int i = 0; i < group->getNumChildren(); ++i)
    setNodeColor(group->getChild(i), odd ? 0.74 : 0.24, 0.55, 0.53);
}

void OSGAnimationModel::requestRedraw() const
{
  if (m_redrawRequest)
    m_redrawRequest();
}
