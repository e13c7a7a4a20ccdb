// The design model's whole-case operations on the sample: arranging both arches, automatic
// attachments on every tooth followed by their optimisation, and the optimisation alone.
#include "loadDesignCase.h"

#include "design/DesignPrompts.h"
#include "design/OSGAttachmentModel.h"
#include "design/OSGDesignModel.h"
#include "design/runInOrder.h"

#include <benchmark/benchmark.h>

#include <osg/MatrixTransform>

#include <QProgressDialog>

#include <functional>
#include <vector>

namespace {

// Gives the same answer to every question (yes unless told otherwise) and shows no progress.
class YesPrompts : public DesignPrompts
{
public:
  QMessageBox::StandardButton answer = QMessageBox::Yes;

  QMessageBox::StandardButton showMessageBox(QMessageBox::Icon, const QString&, const QString&,
                                             QMessageBox::StandardButtons,
                                             QMessageBox::StandardButton) override
  {
    return answer;
  }
  std::unique_ptr<QProgressDialog> createProgress(const QString&, const QString&, int) override
  {
    return nullptr;
  }
};

osg::ref_ptr<OSGDesignModel> loadSample(bool realTimeGum, YesPrompts* answers = nullptr)
{
  osg::ref_ptr<OSGDesignModel> model =
    loadDesignCase(QStringLiteral(SAMPLE_CASE_FILE), realTimeGum);
  static YesPrompts yes;
  if (model)
    model->setPrompts(answers ? answers : &yes);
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

// Optimising alone, on the automatic attachments of the arranged sample (chosen by movement;
// range 1: crosses and ellipses): range 0 of the second argument as the program does it, range 1
// the baseline of rounding each attachment by itself, every radius in turn in one helper, on a
// worker per attachment.
void BM_optimiseAutoAttachments(benchmark::State& state)
{
  static YesPrompts no;
  no.answer = QMessageBox::No;
  const osg::ref_ptr<OSGDesignModel> model = loadSample(false, &no);
  if (!model) {
    state.SkipWithError("sample not loaded");
    return;
  }
  model->autoArrangeTeeth();
  const bool sideBySide = state.range(1) == 0;
  for (auto _ : state) {
    state.PauseTiming();
    model->deleteAllAttachments();
    model->autoAddAttachments(state.range(0) != 0);
    std::vector<osg::ref_ptr<OSGAttachmentModel>> attachments;
    for (const auto& tooth : model->teeth()) {
      for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
        if (auto* attachment = dynamic_cast<OSGAttachmentModel*>(tooth->getChild(i)))
          attachments.emplace_back(attachment);
      }
    }
    state.ResumeTiming();
    if (sideBySide) {
      model->optimizeAttachments();
    } else {
      std::vector<std::function<osg::ref_ptr<osg::Group>()>> jobs;
      for (const osg::ref_ptr<OSGAttachmentModel>& a : attachments) {
        jobs.emplace_back(
          [a] { return a->buildGeometry(a->parameters(), a->getMatrix(), false, true); });
      }
      design::runInOrder<osg::ref_ptr<osg::Group>>(
        jobs, [&attachments](std::size_t i, osg::ref_ptr<osg::Group>& body) {
          if (body)
            attachments[i]->placeBody(body.get());
        });
    }
    state.counters["attachments"] = static_cast<double>(attachments.size());
    state.counters["optimised"] = model->allAttachmentsOptimized() ? 1 : 0;
  }
}
BENCHMARK(BM_optimiseAutoAttachments)
  ->Args({ 0, 0 })
  ->Args({ 0, 1 })
  ->Args({ 1, 0 })
  ->Args({ 1, 1 })
  ->Unit(benchmark::kMillisecond)
  ->Iterations(2);

} // namespace
