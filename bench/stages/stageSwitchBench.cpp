// What a click on another stage tab costs besides drawing: the stage applied to the teeth and
// the design refreshed after it (both gums in full, every tooth's movement values and arch
// curves), going between stage 1 and the last stage of the staged fixture. The apply alone
// and the switch without the gums run beside it for comparison.
#include "design/StageMaps.h"
#include "design/captureStage.h"
#include "stages/applyStage.h"
#include "stages/stageKey.h"

#include "app/CaseFile.h"
#include "design/OSGDesignModel.h"
#include "design/readCaseScene.h"

#include <benchmark/benchmark.h>


namespace {

struct StagedCase
{
  osg::ref_ptr<OSGDesignModel> model;
  StageMatrixMap firstMatrices;
  StageAttachmentMap firstAttachments;
  StageMatrixMap lastMatrices;
  StageAttachmentMap lastAttachments;
};

bool loadStaged(StagedCase& staged, bool realTimeGum)
{
  const CaseFile::DecodeResult file = CaseFile::readFile(QStringLiteral(STAGED_CASE_FILE));
  if (!file.ok())
    return false;
  osg::ref_ptr<osg::Node> scene = design::readCaseScene(file.record.sceneData);
  static bool modified = false;
  staged.model = new OSGDesignModel(nullptr, &modified);
  if (!scene || !staged.model->loadDesign(scene.get(), realTimeGum, nullptr))
    return false;
  const QString first = stages::stageKeysInOrder(file.record.stageMatrices.keys()).first();
  staged.firstMatrices = file.record.stageMatrices.value(first);
  staged.firstAttachments = file.record.stageAttachments.value(first);
  stages::captureStage(staged.model->teeth(), staged.lastMatrices, staged.lastAttachments);
  return !staged.firstMatrices.isEmpty();
}

void switchStages(benchmark::State& state, bool refresh, bool realTimeGum = true)
{
  StagedCase staged;
  if (!loadStaged(staged, realTimeGum)) {
    state.SkipWithError("staged fixture not loaded");
    return;
  }
  bool first = false;
  for (auto _ : state) {
    first = !first;
    stages::applyStage(first ? staged.firstMatrices : staged.lastMatrices,
                       first ? staged.firstAttachments : staged.lastAttachments,
                       staged.model->teeth(),
                       first ? stages::PosePrecision::Single : stages::PosePrecision::Exact);
    if (refresh)
      staged.model->refreshAfterStageChange(nullptr);
  }
  state.counters["teeth"] = static_cast<double>(staged.model->teeth().size());
}

void BM_stageSwitch(benchmark::State& state)
{
  switchStages(state, true);
}
BENCHMARK(BM_stageSwitch)->Unit(benchmark::kMillisecond);

// With real-time gum calculation off the gums are left as they are.
void BM_stageSwitchWithoutGum(benchmark::State& state)
{
  switchStages(state, true, false);
}
BENCHMARK(BM_stageSwitchWithoutGum)->Unit(benchmark::kMillisecond);

void BM_stageApplyOnly(benchmark::State& state)
{
  switchStages(state, false);
}
BENCHMARK(BM_stageApplyOnly)->Unit(benchmark::kMillisecond);

} // namespace
