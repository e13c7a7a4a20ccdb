// The occlusal analysis on the sample: the jaws' contacts from the group detector and the
// depth casts around each, without the colouring. The first analysis of a case also builds a
// search tree per tooth mesh; later ones reuse them.
#include "loadDesignCase.h"

#include <benchmark/benchmark.h>

namespace {

void BM_occlusalContactsFirstAnalysis(benchmark::State& state)
{
  std::size_t found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const osg::ref_ptr<OSGDesignModel> model = loadDesignCase(QStringLiteral(SAMPLE_CASE_FILE));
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
  const osg::ref_ptr<OSGDesignModel> model = loadDesignCase(QStringLiteral(SAMPLE_CASE_FILE));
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
