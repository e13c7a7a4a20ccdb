// The design model's whole-case operations on the sample: arranging both arches, and automatic
// attachments on every tooth followed by their optimisation.
#include "loadDesignCase.h"

#include "design/DesignPrompts.h"
#include "design/OSGDesignModel.h"

#include <benchmark/benchmark.h>

#include <osg/MatrixTransform>

#include <QProgressDialog>

namespace {

// Says yes to every question and shows no progress.
class YesPrompts : public DesignPrompts
{
public:
  QMessageBox::StandardButton showMessageBox(QMessageBox::Icon, const QString&, const QString&,
                                             QMessageBox::StandardButtons,
                                             QMessageBox::StandardButton) override
  {
    return QMessageBox::Yes;
  }
  std::unique_ptr<QProgressDialog> createProgress(const QString&, const QString&, int) override
  {
    return nullptr;
  }
};

osg::ref_ptr<OSGDesignModel> loadSample(bool realTimeGum)
{
  osg::ref_ptr<OSGDesignModel> model = loadDesignCase(QStringLiteral(SAMPLE_CASE_FILE), realTimeGum);
  static YesPrompts prompts;
  if (model)
    model->setPrompts(&prompts);
  return model;
}

void resetTeeth(OSGDesignModel& model)
{
  for (const auto& tooth : model.teeth()) {
    tooth->setMatrix(osg::Matrixd::identity());
    if (tooth->getNumChildren() > 1)
      tooth->removeChildren(1, tooth->getNumChildren() - 1);
  }
}

// Both arches of the untreated sample, gum refresh off (range 0) or on (range 1).
void BM_arrangeBothArches(benchmark::State& state)
{
  const osg::ref_ptr<OSGDesignModel> model = loadSample(state.range(0) != 0);
  if (!model) {
    state.SkipWithError("sample not loaded");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    resetTeeth(*model);
    state.ResumeTiming();
    model->autoArrangeTeeth();
  }
}
BENCHMARK(BM_arrangeBothArches)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Automatic attachments chosen by movement on the arranged sample, then optimised; range 1
// gives crosses and ellipses instead.
void BM_autoAttachmentsOptimised(benchmark::State& state)
{
  const osg::ref_ptr<OSGDesignModel> model = loadSample(false);
  if (!model) {
    state.SkipWithError("sample not loaded");
    return;
  }
  model->autoArrangeTeeth();
  for (auto _ : state) {
    model->autoAddAttachments(state.range(0) != 0);
    state.PauseTiming();
    const int added = model->countVisibleAttachments();
    state.counters["attachments"] = added;
    state.counters["optimised"] = model->allAttachmentsOptimized() ? 1 : 0;
    model->deleteAllAttachments();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_autoAttachmentsOptimised)
  ->Arg(0)
  ->Arg(1)
  ->Unit(benchmark::kMillisecond)
  ->Iterations(2);

} // namespace
