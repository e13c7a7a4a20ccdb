// The stage animation of the staged fixture: loading it (teeth channels and the gums of every
// stage, merged and paired for morphing) and one frame's update while playing (every tooth
// channel and the gum morph of both jaws, positions and normals). The teeth alone run beside
// the frame for comparison.
#include "design/captureStage.h"
#include "stages/AnimationManager.h"
#include "stages/OSGAnimationModel.h"
#include "stages/stageKey.h"

#include "app/CaseFile.h"
#include "design/OSGDesignModel.h"
#include "design/readCaseScene.h"

#include <benchmark/benchmark.h>


namespace {

struct StagedDesign
{
  bool modified = false;
  osg::ref_ptr<OSGDesignModel> model;
  StageSequence stages;
};

bool loadStaged(StagedDesign& staged)
{
  const CaseFile::DecodeResult file = CaseFile::readFile(QStringLiteral(STAGED_CASE_FILE));
  if (!file.ok())
    return false;
  osg::ref_ptr<osg::Node> scene = design::readCaseScene(file.record.sceneData);
  staged.model = new OSGDesignModel(nullptr, &staged.modified);
  if (!scene || !staged.model->loadDesign(scene.get(), true, nullptr))
    return false;
  for (const QString& key : stages::stageKeysInOrder(file.record.stageMatrices.keys())) {
    staged.stages.poses << file.record.stageMatrices.value(key);
    staged.stages.attachments << file.record.stageAttachments.value(key);
  }
  StageMatrixMap current;
  StageAttachmentMap currentAttachments;
  stages::captureStage(staged.model->teeth(), current, currentAttachments);
  staged.stages.poses << current;
  staged.stages.attachments << currentAttachments;
  staged.stages.stepCounts = QVector<double>(staged.stages.poses.size(), 4.0);
  return true;
}

std::size_t morphedVertices(const OSGAnimationModel& animation)
{
  std::size_t count = 0;
  for (const auto& entry : animation.vertexMorphs())
    count += entry.second.vertexCount();
  return count;
}

void BM_animationLoad(benchmark::State& state)
{
  StagedDesign staged;
  if (!loadStaged(staged)) {
    state.SkipWithError("staged fixture not loaded");
    return;
  }
  osg::ref_ptr<OSGAnimationModel> animation = new OSGAnimationModel;
  for (auto _ : state) {
    animation->loadAnimation(staged.model.get(), staged.stages, true);
    state.PauseTiming();
    state.counters["morphedGeometries"] = static_cast<double>(animation->vertexMorphs().size());
    state.counters["morphedVertices"] = static_cast<double>(morphedVertices(*animation));
    animation->clearAnimation();
    state.ResumeTiming();
  }
  state.counters["states"] = staged.stages.stageCount() + 1;
}
BENCHMARK(BM_animationLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void playFrames(benchmark::State& state, bool gums)
{
  StagedDesign staged;
  if (!loadStaged(staged)) {
    state.SkipWithError("staged fixture not loaded");
    return;
  }
  osg::ref_ptr<OSGAnimationModel> animation = new OSGAnimationModel;
  animation->loadAnimation(staged.model.get(), staged.stages, gums);
  // A frame while playing: the manager's traversal step poses the teeth, the player bar's
  // progress report morphs the gums.
  double t = 0.0;
  double frameTime = 100.0;
  animation->play();
  for (auto _ : state) {
    frameTime += 1.0 / 60.0;
    animation->manager()->update(frameTime);
    t += 1.0 / 60.0;
    if (t >= animation->totalTime()) {
      t = 0.0;
      animation->play();
    }
    animation->updateGumMorph(t);
  }
  state.counters["teeth"] = static_cast<double>(animation->animatedTeeth().size());
  state.counters["morphedVertices"] = static_cast<double>(morphedVertices(*animation));
}

void BM_animationFrame(benchmark::State& state)
{
  playFrames(state, true);
}
BENCHMARK(BM_animationFrame)->Unit(benchmark::kMillisecond);

void BM_animationFrameTeethOnly(benchmark::State& state)
{
  playFrames(state, false);
}
BENCHMARK(BM_animationFrameTeethOnly)->Unit(benchmark::kMillisecond);

} // namespace
