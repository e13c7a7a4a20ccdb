// The stage animation: keyframe timing, the step dots of the player bar, the gum morphs, the
// manager's reports, and the animation model loaded from the staged fixture.
#include "design/captureStage.h"
#include "stages/AnimationManager.h"
#include "stages/AnimationWidget.h"
#include "stages/OSGAnimationModel.h"
#include "stages/gumMorph.h"
#include "stages/stageKey.h"
#include "stages/stepDots.h"
#include "stages/storedPose.h"

#include "app/CaseFile.h"
#include "design/OSGDesignModel.h"
#include "design/readCaseScene.h"
#include "resources/registerResources.h"

#include <gtest/gtest.h>

#include <osg/Geode>
#include <osg/Material>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Rounds to thousandths so that whole vectors can be compared with the decimal literals in the
// table.
std::vector<double> rounded(const std::vector<double>& times)
{
  std::vector<double> out;
  for (double t : times)
    out.push_back(std::round(t * 1000.0) / 1000.0);
  return out;
}

// The times are checked against the stage shares over several play lengths, as the speeds
// re-time a loaded animation; a total of 0 steps must never divide by it.
TEST(AnimationTiming, keyframeTimesFollowTheStepCountsOverEveryPlayLength)
{
  // One play length: the step count of each stage, the total time, and the expected times, one
  // more than there are stages because the start is included.
  struct Case
  {
    QVector<double> counts;
    double total;
    std::vector<double> times;
  };
  // The running sums of 2, 3, 5 are 0, 2, 5, 10; over a total of 5 they are scaled by 5/10 to 0,
  // 1, 2.5, 5. When all counts are 0 the stages share the time equally, 9/3 = 3 each. A single 0
  // gives two keyframes at the same time, and no stages leave just the start.
  const Case cases[] = {
    { { 2, 3, 5 }, 10, { 0, 2, 5, 10 } },   { { 2, 3, 5 }, 5, { 0, 1, 2.5, 5 } },
    { { 2, 3, 5 }, 15, { 0, 3, 7.5, 15 } }, { { 0, 0, 0 }, 9, { 0, 3, 6, 9 } },
    { { 0, 4 }, 10, { 0, 0, 10 } },         { {}, 10, { 0 } },
  };
  for (const Case& c : cases) {
    const std::vector<double> times = OSGAnimationModel::keyframeTimes(c.counts, c.total);
    // Checked on the raw values, so a division by zero shows up as itself and not merely as a
    // mismatch.
    for (double t : times)
      EXPECT_TRUE(std::isfinite(t));
    EXPECT_EQ(rounded(times), c.times) << "total " << c.total;
  }
}

// Step counts [3, 2] on a 10 s slider: dots 1..4, each step 2000 ms.
TEST(AnimationStepDots, ballsFollowThePlayPositionAndTheStageColours)
{
  // Running sums of the step counts: 0, 3, 3 + 2. Five steps have four inner ends, hence four
  // dots.
  const QVector<int> boundaries{ 0, 3, 5 };
  struct Case
  {
    int position;
    int maximum;
    QStringList texts;
    QList<bool> second;
    int stage;
  };
  // At 4100 ms, 4100 / 2000 = 2.05, so two balls are filled. On the slider of 3 ms a step lasts
  // 0.6 ms, and position 1 has passed one step end.
  const Case cases[] = {
    { 0, 10000, { "", "", "", "" }, { false, false, false, false }, 1 },
    { 4100, 10000, { "1", "2", "", "" }, { false, false, false, false }, 1 },
    // The ball closing stage 1 takes stage 2's colour while playing.
    { 6000, 10000, { "1", "2", "3", "" }, { false, false, true, false }, 2 },
    // At the end it keeps stage 1's colour.
    { 10000, 10000, { "1", "2", "3", "4" }, { false, false, false, true }, 2 },
    // A slider shorter in ms than there are steps still reaches the end.
    { 3, 3, { "1", "2", "3", "4" }, { false, false, false, true }, 2 },
    { 1, 3, { "1", "", "", "" }, { false, false, false, false }, 1 },
  };
  for (const Case& c : cases) {
    const stages::StepDotStates states = stages::stepDotStates(c.position, c.maximum, boundaries);
    ASSERT_EQ(states.dots.size(), 4) << c.position;
    QStringList texts;
    QList<bool> second;
    for (const stages::StepDot& dot : states.dots) {
      texts << dot.text;
      // The colour flag of an empty dot is left out of the comparison, as only filled balls are
      // expected to have a definite colour.
      second << (!dot.text.isEmpty() && dot.secondColour);
    }
    EXPECT_EQ(texts, c.texts) << c.position << "/" << c.maximum;
    EXPECT_EQ(second, c.second) << c.position << "/" << c.maximum;
    EXPECT_EQ(states.stage, c.stage) << c.position << "/" << c.maximum;
  }
  // Without any steps, or with a slider of length 0, there is nothing to divide by and no dots
  // come back.
  EXPECT_TRUE(stages::stepDotStates(500, 10000, { 0, 0, 0 }).dots.isEmpty());
  EXPECT_TRUE(stages::stepDotStates(500, 0, boundaries).dots.isEmpty());
}

// Each state gets as many normals as vertices, all along +Z, so two states built here differ in
// pairing only if their vertex counts differ.
osg::ref_ptr<osg::Geometry> gumState(const std::vector<osg::Vec3>& vertices)
{
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  osg::ref_ptr<osg::Vec3Array> positions = new osg::Vec3Array(vertices.begin(), vertices.end());
  osg::ref_ptr<osg::Vec3Array> normals =
    new osg::Vec3Array(static_cast<unsigned int>(vertices.size()));
  std::fill(normals->begin(), normals->end(), osg::Vec3(0, 0, 1));
  geometry->setVertexArray(positions.get());
  geometry->setNormalArray(normals.get(), osg::Array::BIND_PER_VERTEX);
  return geometry;
}

// Reads the array the drawable holds at the moment of the call, so it shows the result of the
// latest morph. The cast relies on the vertices being a Vec3Array.
osg::Vec3 shownVertex(osg::Geode* geode, std::size_t index)
{
  const auto* array =
    static_cast<const osg::Vec3Array*>(geode->getDrawable(0)->asGeometry()->getVertexArray());
  return array->at(index);
}

TEST(AnimationGumMorph, statesArePairedVertexByVertexAtTheirKeyframeTimes)
{
  const std::vector<osg::ref_ptr<osg::Geometry>> states = {
    gumState({ { 0, 0, 0 }, { 1, 0, 0 } }),
    gumState({ { 0, 0, 2 }, { 1, 0, 4 } }),
    gumState({ { 0, 0, 6 }, { 1, 0, 4 } }),
  };
  stages::GumMorphMap vertices;
  stages::GumMorphMap normals;
  osg::ref_ptr<osg::Geode> geode =
    stages::createGumMorphNode(states, { 0.0, 4.0, 10.0 }, &vertices, &normals, nullptr);
  // One shown geometry gives one entry in each map, however many states it passes through.
  ASSERT_EQ(vertices.size(), 1U);
  ASSERT_EQ(normals.size(), 1U);

  struct Case
  {
    double t;
    float z0;
    float z1;
  };
  // At 2.0, halfway from 0 to 4, the heights are halfway from 0 to 2 and from 0 to 4, so 1 and 2.
  // At 7.0, halfway from 4 to 10, vertex 0 is between 2 and 6, so 4, and vertex 1 rests at 4.
  for (const Case& c :
       { Case{ 0.0, 0, 0 }, Case{ 2.0, 1, 2 }, Case{ 7.0, 4, 4 }, Case{ 10.0, 6, 4 } }) {
    stages::morphGumArrays(vertices, c.t, "vertex");
    EXPECT_FLOAT_EQ(shownVertex(geode.get(), 0).z(), c.z0) << c.t;
    EXPECT_FLOAT_EQ(shownVertex(geode.get(), 1).z(), c.z1) << c.t;
  }

  // Re-timed to half the length, the middle state is met at half the time.
  stages::retimeGumMorphs(vertices, { 0.0, 2.0, 5.0 });
  // Time 2.0 now falls on the middle keyframe, where vertex 0 stands at 2; under the old times it
  // stood at 1.
  stages::morphGumArrays(vertices, 2.0, "vertex");
  EXPECT_FLOAT_EQ(shownVertex(geode.get(), 0).z(), 2.0F);
}

// States that cannot be paired vertex by vertex show the current (last) state unmorphed.
TEST(AnimationGumMorph, statesOfDifferentSizesShowTheLastStateWithoutMorphing)
{
  const std::vector<osg::ref_ptr<osg::Geometry>> states = {
    gumState({ { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 } }),
    gumState({ { 0, 0, 7 }, { 1, 0, 7 } }),
  };
  struct Case
  {
    std::vector<osg::ref_ptr<osg::Geometry>> states;
    std::vector<double> times;
  };
  // The vertex count matches its partner's, but there is one normal for two vertices, so the
  // normals cannot be paired.
  osg::ref_ptr<osg::Geometry> fewerNormals = gumState({ { 0, 0, 7 }, { 1, 0, 7 } });
  fewerNormals->setNormalArray(new osg::Vec3Array(1), osg::Array::BIND_PER_VERTEX);
  // Three reasons not to morph: different vertex counts, different normal counts, and two states
  // with a single time.
  const Case cases[] = {
    { states, { 0.0, 10.0 } },
    { { gumState({ { 0, 0, 0 }, { 1, 0, 0 } }), fewerNormals }, { 0.0, 10.0 } },
    { { gumState({ { 0, 0, 0 }, { 1, 0, 0 } }), states[1] }, { 10.0 } },
  };
  for (const Case& c : cases) {
    stages::GumMorphMap vertices;
    stages::GumMorphMap normals;
    osg::ref_ptr<osg::Geode> geode =
      stages::createGumMorphNode(c.states, c.times, &vertices, &normals, nullptr);
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(normals.empty());
    ASSERT_EQ(geode->getNumDrawables(), 1U);
    // The last state's own geometry is shown, not a copy of it.
    EXPECT_EQ(geode->getDrawable(0), c.states.back().get());
    // With an empty map the morph has nothing to change, so the height stays at 7.
    stages::morphGumArrays(vertices, 5.0, "vertex");
    EXPECT_FLOAT_EQ(shownVertex(geode.get(), 1).z(), 7.0F);
  }
}

// An animation of one second moving a point from 0 to 1.
osg::ref_ptr<osgAnimation::Animation> oneSecondAnimation()
{
  osg::ref_ptr<osgAnimation::Vec3LinearChannel> channel = new osgAnimation::Vec3LinearChannel;
  channel->setName("p");
  channel->setTargetName("p");
  auto* keys = channel->getOrCreateSampler()->getOrCreateKeyframeContainer();
  keys->push_back(osgAnimation::Vec3Keyframe(0.0, osg::Vec3()));
  keys->push_back(osgAnimation::Vec3Keyframe(1.0, osg::Vec3(1, 0, 0)));
  osg::ref_ptr<osgAnimation::Animation> animation = new osgAnimation::Animation;
  // Played once, the animation comes to an end, which the finished count in the tests depends on.
  animation->setPlayMode(osgAnimation::Animation::ONCE);
  animation->addChannel(channel.get());
  // The last key sits at 1.0, so the duration is one second.
  animation->computeDuration();
  return animation;
}

// Collects what the manager reports. The connections capture `this`, so the object must stay where
// it is, and alive, for as long as the manager sends signals.
struct ManagerReports
{
  explicit ManagerReports(AnimationManager* manager)
  {
    QObject::connect(manager, &AnimationManager::updateProgress,
                     [this](double t) { progress.push_back(t); });
    QObject::connect(manager, &AnimationManager::animationFinished, [this] { ++finished; });
  }
  std::vector<double> progress;
  int finished = 0;
};

TEST(AnimationManagerReports, playFromStartsAtTheNextFrameAndReportsUntilTheEnd)
{
  osg::ref_ptr<AnimationManager> manager = new AnimationManager;
  osg::ref_ptr<osgAnimation::Animation> animation = oneSecondAnimation();
  manager->registerAnimation(animation.get());
  ManagerReports reports(manager.get());

  // Leaves a last frame at 3.0, far from the next one at 100.0. A start taken from it would put
  // the animation past its end at once.
  manager->update(3.0);
  // The last frame lies long before the play: the start is taken from the next frame.
  manager->playFrom(animation.get(), 0.25);
  // This frame fixes the start, so it reports the requested 0.25, and the one half a second later
  // reports 0.75.
  manager->update(100.0);
  manager->update(100.5);
  ASSERT_EQ(reports.progress.size(), 2U);
  EXPECT_DOUBLE_EQ(reports.progress[0], 0.25);
  EXPECT_DOUBLE_EQ(reports.progress[1], 0.75);
  EXPECT_EQ(reports.finished, 0);

  // The position would be 1.25, beyond the one second, so the finish is reported in place of a
  // further progress value.
  manager->update(101.0);
  EXPECT_EQ(reports.progress.size(), 2U);
  EXPECT_EQ(reports.finished, 1);
  EXPECT_FALSE(manager->isPlaying(animation.get()));
  // Later frames must not report the finish again.
  manager->update(102.0);
  EXPECT_EQ(reports.finished, 1);
}

TEST(AnimationManagerReports, shiftTimeStartsTheNextAnimationThatFarInThePast)
{
  osg::ref_ptr<AnimationManager> manager = new AnimationManager;
  osg::ref_ptr<osgAnimation::Animation> animation = oneSecondAnimation();
  manager->registerAnimation(animation.get());
  ManagerReports reports(manager.get());

  manager->update(10.0);
  // The start becomes 10.0 - 0.5 = 9.5, so the frame at 10.25 is 0.75 into the animation.
  manager->shiftTime(0.5);
  manager->playAnimation(animation.get());
  manager->update(10.25);
  ASSERT_EQ(reports.progress.size(), 1U);
  EXPECT_DOUBLE_EQ(reports.progress[0], 0.75);
}

// The animation model loaded from the staged fixture with all its stages.
class StagedAnimation : public ::testing::Test
{
protected:
  // Gathers the stored stages in order and then adds the design's present state as the last one. A
  // fatal failure here makes gtest skip the test body, so the tests can rely on a full sequence.
  // The animation model itself is left to load(), which lets a test alter the stages first.
  void SetUp() override
  {
    const CaseFile::DecodeResult read = CaseFile::readFile(
      qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/three-stages.ivex"));
    ASSERT_TRUE(read.ok());
    osg::ref_ptr<osg::Node> scene = design::readCaseScene(read.record.sceneData);
    m_design = new OSGDesignModel(nullptr, &m_modified);
    ASSERT_TRUE(scene && m_design->loadDesign(scene.get(), true, nullptr));
    // Poses and attachments are appended together, so one index means the same stage in both
    // lists.
    for (const QString& key : stages::stageKeysInOrder(read.record.stageMatrices.keys())) {
      m_stages.poses << read.record.stageMatrices.value(key);
      m_stages.attachments << read.record.stageAttachments.value(key);
    }
    // The design as it stands is not among the stored keys and has to be captured from its teeth.
    StageMatrixMap current;
    StageAttachmentMap currentAttachments;
    stages::captureStage(m_design->teeth(), current, currentAttachments);
    m_stages.poses << current;
    m_stages.attachments << currentAttachments;
    // Steps of 2, 3 and then 5 for each further stage; uneven counts make a wrong keyframe time
    // visible. Three stages add up to 10 steps.
    for (int i = 0; i < m_stages.stageCount(); ++i)
      m_stages.stepCounts << (i == 0 ? 2 : i == 1 ? 3 : 5);
    ASSERT_GE(m_stages.stageCount(), 3);
  }

  // A failed ASSERT returns from this function only, so callers wrap it in ASSERT_NO_FATAL_FAILURE
  // to stop as well.
  void load()
  {
    m_model = new OSGAnimationModel;
    m_model->loadAnimation(m_design.get(), m_stages, true);
    ASSERT_TRUE(m_model->isLoaded());
  }

  // Looks a tooth up by name. An unknown name gives the largest std::size_t, which the callers'
  // ASSERT_LT against the number of teeth turns into a failure.
  std::size_t copyIndex(const std::string& name) const
  {
    for (std::size_t i = 0; i < m_model->animatedTeeth().size(); ++i)
      if (m_model->animatedTeeth()[i]->getName() == name)
        return i;
    return std::size_t(-1);
  }

  // Compares the 16 elements one by one with an absolute tolerance of 1e-4, enough for the
  // rounding of single precision.
  static bool near(const osg::Matrixf& a, const osg::Matrixf& b)
  {
    for (int i = 0; i < 16; ++i)
      if (std::abs(a.ptr()[i] - b.ptr()[i]) > 1e-4F)
        return false;
    return true;
  }

  // Declared before the design model, which is given its address, so it is destroyed after it.
  bool m_modified = false;
  osg::ref_ptr<OSGDesignModel> m_design;
  StageSequence m_stages;
  osg::ref_ptr<OSGAnimationModel> m_model;
};

// Every tooth stands in each stage's pose at that stage's keyframe, before and after the play
// length changes; the gum morphs are re-timed with the teeth.
TEST_F(StagedAnimation, teethAndGumsMeetEachStageAtItsKeyframeOverEveryPlayLength)
{
  ASSERT_NO_FATAL_FAILURE(load());
  ASSERT_FALSE(m_model->animatedTeeth().empty());
  EXPECT_FALSE(m_model->vertexMorphs().empty()) << "the fixture's gums fell back to a still gum";
  // First shorter, then longer than the length before it, so times must be scaled in both
  // directions.
  for (int seconds : { 10, 5, 15 }) {
    m_model->setTotalTime(seconds);
    const std::vector<double> times =
      OSGAnimationModel::keyframeTimes(m_stages.stepCounts, seconds);
    for (std::size_t i = 0; i < m_model->animatedTeeth().size(); ++i) {
      const QString name = QString::fromStdString(m_model->animatedTeeth()[i]->getName());
      for (int j = 0; j < m_stages.stageCount(); ++j) {
        const QVector<double> pose = m_stages.poses[j].value(name);
        // value() gives an empty pose for a tooth the stage does not have. Such a stage has no
        // pose of its own to compare with.
        if (!stages::isUsablePose(pose))
          continue;
        // times[0] is the start, so stage j, counted from 0, ends at times[j + 1]. For counts 2,
        // 3, 5 over 5 s the second stage is met at 2.5.
        EXPECT_TRUE(near(m_model->toothPoseAt(i, times[j + 1]), stages::narrowedPose(pose)))
          << name.toStdString() << " stage " << j + 1 << " over " << seconds << " s";
      }
    }
    // The gums have one state for each keyframe, the start included, and must carry exactly the
    // times the teeth use.
    for (const auto& [geometry, morph] : m_model->vertexMorphs()) {
      ASSERT_EQ(morph.times.size(), times.size());
      ASSERT_EQ(morph.states.size(), times.size());
      for (std::size_t k = 0; k < times.size(); ++k)
        EXPECT_DOUBLE_EQ(morph.times[k], times[k]);
    }
  }
}

TEST_F(StagedAnimation, aToothMissingFromAStageHoldsItsPreviousPose)
{
  // The removal has to come before load(), since the keyframes are made from the stages there.
  const QString name = m_stages.poses[1].firstKey();
  m_stages.poses[1].remove(name);
  ASSERT_NO_FATAL_FAILURE(load());
  const std::size_t index = copyIndex(name.toStdString());
  ASSERT_LT(index, m_model->animatedTeeth().size());
  // The play length is not set in this test, so it counts on 10 s after loading.
  const std::vector<double> times = OSGAnimationModel::keyframeTimes(m_stages.stepCounts, 10);
  // Index 2 is the end of the stage without the tooth, index 1 the end of the stage before. The
  // second check ties the held pose to the first stage's data, so two equal but wrong poses would
  // not pass.
  EXPECT_TRUE(near(m_model->toothPoseAt(index, times[2]), m_model->toothPoseAt(index, times[1])));
  EXPECT_TRUE(near(m_model->toothPoseAt(index, times[1]),
                   stages::narrowedPose(m_stages.poses[0].value(name))));
}

// Accepts a null node, a node without a state set and a state set without a material; each gives
// -1, which matches no expected colour. Alpha is dropped.
osg::Vec3 diffuseOf(const osg::Node* node)
{
  const osg::StateSet* stateSet = node ? node->getStateSet() : nullptr;
  const auto* material =
    stateSet
      ? dynamic_cast<const osg::Material*>(stateSet->getAttribute(osg::StateAttribute::MATERIAL))
      : nullptr;
  if (!material)
    return osg::Vec3(-1, -1, -1);
  const osg::Vec4 colour = material->getDiffuse(osg::Material::FRONT);
  return osg::Vec3(colour.r(), colour.g(), colour.b());
}

// The geode is empty: it is there as the child whose material is read, since the tests look at
// colour and visibility and not at shape.
osg::ref_ptr<osg::MatrixTransform> attachmentNode(const std::string& name)
{
  osg::ref_ptr<osg::MatrixTransform> attachment = new osg::MatrixTransform;
  attachment->setName(name);
  attachment->addChild(new osg::Geode);
  return attachment;
}

// Stages alternate between a warm (odd) and a cool (even) colouring of teeth, attachments and
// gums, and only the attachments the shown stage lists are visible, the last stage's included.
TEST_F(StagedAnimation, aHighlightedStageShowsItsOwnAttachmentsInItsColours)
{
  osg::MatrixTransform* tooth = m_design->teeth().front().get();
  const std::string first = tooth->getName() + "_attach98";
  const std::string second = tooth->getName() + "_attach99";
  // Hung on the design's tooth before load(), so that the animated copy of the tooth has them too.
  tooth->addChild(attachmentNode(first).get());
  tooth->addChild(attachmentNode(second).get());
  // Pads the sequence to four stages by repeating the last pose, with one step for each added
  // stage.
  while (m_stages.stageCount() < 4) {
    m_stages.poses << m_stages.poses.last();
    m_stages.stepCounts << 1;
  }
  const QString toothName = QString::fromStdString(tooth->getName());
  const QStringList a{ QString::fromStdString(first) };
  const QStringList b{ QString::fromStdString(second) };
  // The first stage lists one attachment, the second the other, the third both and the fourth
  // none. value() gives an empty list for stages beyond these.
  const QVector<QStringList> listed{ a, b, a + b, {} };
  m_stages.attachments.clear();
  for (int i = 0; i < m_stages.stageCount(); ++i)
    m_stages.attachments << StageAttachmentMap{ { toothName, listed.value(i) } };
  ASSERT_NO_FATAL_FAILURE(load());
  const std::size_t copy = copyIndex(tooth->getName());
  ASSERT_LT(copy, m_model->animatedTeeth().size());

  const osg::Vec3 warmTooth(0.94F, 0.91F, 0.82F);
  const osg::Vec3 coolTooth(0.82F, 0.91F, 0.94F);
  const osg::Vec3 warmGum(0.74F, 0.55F, 0.53F);
  const osg::Vec3 coolGum(0.24F, 0.55F, 0.53F);
  const osg::Vec3 white(1, 1, 1);
  const osg::Vec3 cyan(0.5F, 1, 1);
  struct Case
  {
    int stage;
    QStringList shown;
    osg::Vec3 tooth;
    osg::Vec3 attachment;
    osg::Vec3 gum;
  };
  // Stages count from 1 here. The last row expects the cool colours, so the number of stages must
  // be even; a fixture of three is padded to four.
  const Case cases[] = {
    { 1, a, warmTooth, white, warmGum },
    { 2, b, coolTooth, cyan, coolGum },
    { 3, a + b, warmTooth, white, warmGum },
    { m_stages.stageCount(), {}, coolTooth, cyan, coolGum },
  };
  for (const Case& c : cases) {
    m_model->highlightStage(c.stage);
    QStringList visible;
    for (const osg::ref_ptr<osg::MatrixTransform>& animated : m_model->animatedTeeth()) {
      EXPECT_EQ(diffuseOf(animated->getChild(0)), c.tooth) << "stage " << c.stage;
      // Child 0 is the tooth's mesh; the attachments follow from child 1.
      for (unsigned int i = 1; i < animated->getNumChildren(); ++i) {
        const osg::Node* attachment = animated->getChild(i);
        // A node mask of 0 hides a node from OSG's traversals, which is how an attachment of
        // another stage is switched off.
        if (attachment->getNodeMask() == 0)
          continue;
        visible << QString::fromStdString(attachment->getName());
        EXPECT_EQ(diffuseOf(attachment->asGroup()->getChild(0)), c.attachment)
          << "stage " << c.stage;
      }
    }
    // The names were gathered over all teeth, so an attachment left visible on any other tooth
    // would fail this as well.
    EXPECT_EQ(visible, c.shown) << "stage " << c.stage;
    for (osg::Group* gum : { m_model->upperGum(), m_model->lowerGum() }) {
      // Without this an empty gum group would skip the loop and pass unseen.
      ASSERT_GT(gum->getNumChildren(), 0U);
      for (unsigned int i = 0; i < gum->getNumChildren(); ++i)
        EXPECT_EQ(diffuseOf(gum->getChild(i)), c.gum) << "stage " << c.stage;
    }
  }

  // A stage the animation does not have changes nothing.
  m_model->highlightStage(m_stages.stageCount() + 1);
  // The last valid highlight was the final, cool stage, and its colour must still be there.
  EXPECT_EQ(diffuseOf(m_model->animatedTeeth()[copy]->getChild(0)), coolTooth);
}

TEST_F(StagedAnimation, overlaysAreBuiltOnceAndGoneAfterClearing)
{
  ASSERT_NO_FATAL_FAILURE(load());
  // Counts the model's direct children of that name, so a second overlay added beside the first
  // would be noticed.
  const auto childCount = [this](const std::string& name) {
    int count = 0;
    for (unsigned int i = 0; i < m_model->getNumChildren(); ++i)
      count += m_model->getChild(i)->getName() == name ? 1 : 0;
    return count;
  };
  // Pairs each overlay's name with its show and clear methods, called through member pointers, and
  // the group its contents are built into. The group is fetched before the overlay is first shown
  // and must stay the same object afterwards.
  struct Overlay
  {
    std::string name;
    void (OSGAnimationModel::*show)();
    void (OSGAnimationModel::*clear)();
    osg::Group* group;
  };
  const Overlay overlays[] = {
    { "SHOWCURVE", &OSGAnimationModel::showCurve, &OSGAnimationModel::clearCurve,
      m_model->curveGroup() },
    { "SHOWNUM", &OSGAnimationModel::showNumber, &OSGAnimationModel::clearNumber,
      m_model->numberGroup() },
    { "SHOWCOLL", &OSGAnimationModel::showStripping, &OSGAnimationModel::clearStripping,
      m_model->strippingGroup() },
  };
  for (const Overlay& overlay : overlays) {
    (m_model.get()->*overlay.show)();
    // Taken after the first show. The second one may neither add another child to the model nor
    // put more into the group.
    const unsigned int built = overlay.group->getNumChildren();
    (m_model.get()->*overlay.show)();
    EXPECT_EQ(childCount(overlay.name), 1) << overlay.name;
    EXPECT_EQ(overlay.group->getNumChildren(), built) << overlay.name;
    (m_model.get()->*overlay.clear)();
    // Clearing must take the overlay off the model, not just empty it.
    EXPECT_EQ(childCount(overlay.name), 0) << overlay.name;
  }
}

// Every move of the teeth by the player bar asks for the overlays built on the old pose to go,
// in the order curve, stripping, numbers; with none shown it asks for nothing.
TEST_F(StagedAnimation, thePlayerAsksForShownOverlaysToGoBeforeMovingTheTeeth)
{
  // Comes before the player widget is constructed, so that the registered resources are there
  // while it sets itself up.
  resources::registerResources();
  ASSERT_NO_FATAL_FAILURE(load());
  AnimationWidget player;
  player.setAnimationModel(m_model.get());
  std::vector<DisplayTools> asked;
  // The lambda only records the request and removes nothing, so the overlays stay up until the
  // test clears them itself.
  QObject::connect(&player, &AnimationWidget::clearDisplayTools,
                   [&asked](DisplayTools tool) { asked.push_back(tool); });
  struct Move
  {
    const char* name;
    std::function<void()> run;
  };
  const Move moves[] = {
    { "play", [&player] { player.setPlaying(true); } },
    { "seek", [&player] { player.updateAnimation(4321); } },
    { "home", [&player] { player.on_home_clicked(); } },
    { "end", [&player] { player.on_end_clicked(); } },
    { "speed", [&player] { player.fasttime(); } },
  };
  // Each move runs twice, first with all three overlays shown and then with none.
  for (const Move& move : moves) {
    // Shown in a different order from the one expected below, so the order of the requests has to
    // come from the player and not from the order of showing.
    m_model->showNumber();
    m_model->showCurve();
    m_model->showStripping();
    asked.clear();
    move.run();
    EXPECT_EQ(asked, (std::vector<DisplayTools>{ SHOWCURVE, SHOWCOLL, SHOWNUM })) << move.name;

    m_model->clearCurve();
    m_model->clearStripping();
    m_model->clearNumber();
    // Drops the requests of the first run, so that whatever is recorded next belongs to the run
    // without overlays.
    asked.clear();
    move.run();
    EXPECT_TRUE(asked.empty()) << move.name;
  }
  player.clearAnimation();
}

} // namespace
