// The occlusal analysis on the sample: the jaws' contacts from the group detector and the
// depth casts around each, without the colouring. The first analysis of a case also builds a
// search tree per tooth mesh; later ones reuse them.
#include "app/CaseFile.h"
#include "design/OSGDesignModel.h"
#include "design/readCaseScene.h"

#include <benchmark/benchmark.h>

namespace {

osg::ref_ptr<OSGDesignModel> loadSample()
{
  const CaseFile::DecodeResult file = CaseFile::readFile(QStringLiteral(SAMPLE_CASE_FILE));
  if (!file.ok())
    return nullptr;
  osg::ref_ptr<osg::Node> scene = design::readCaseScene(file.record.sceneData);
  static bool modified = false;
  osg::ref_ptr<OSGDesignModel> model = new OSGDesignModel(nullptr, &modified);
  if (!scene || !model->loadDesign(scene.get(), false, nullptr))
    return nullptr;
  return model;
}

void BM_occlusalContactsFirstAnalysis(benchmark::State& state)
{
  std::size_t found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const osg::ref_ptr<OSGDesignModel> model = loadSample();
    state.ResumeTiming();
    if (!model) {
      state.SkipWithError("sample not loaded");
      return;
    }
    found = model->findOcclusalContacts(nullptr).size();
  }
  state.counters["nodes"] = static_cast<double>(found);
}
BENCHMARK(BM_occlusalContactsFirstAnalysis)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_occlusalContactsAgain(benchmark::State& state)
{
  const osg::ref_ptr<OSGDesignModel> model = loadSample();
  if (!model) {
    state.SkipWithError("sample not loaded");
    return;
  }
  model->findOcclusalContacts(nullptr);
  std::size_t found = 0;
  for (auto _ : state)
    found = model->findOcclusalContacts(nullptr).size();
  state.counters["nodes"] = static_cast<double>(found);
}
BENCHMARK(BM_occlusalContactsAgain)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
