// What every drag step of a tooth costs the design model besides the gum: both arch curves of
// its jaw refitted at their full sample count and the two neighbouring overlaps measured again.
#include "loadDesignCase.h"

#include <benchmark/benchmark.h>

#include <osg/MatrixTransform>

namespace {

void BM_toothMoveCurveRefit(benchmark::State& state)
{
  const osg::ref_ptr<OSGDesignModel> model = loadDesignCase(QStringLiteral(SAMPLE_CASE_FILE));
  osg::MatrixTransform* tooth = nullptr;
  for (const auto& node : model ? model->teeth() : MatrixTransformList())
    if (node->getName() == "teeth_UR2")
      tooth = node.get();
  if (!tooth) {
    state.SkipWithError("sample not loaded");
    return;
  }
  const osg::Matrixd start = tooth->getMatrix();
  bool away = false;
  for (auto _ : state) {
    away = !away;
    tooth->setMatrix(away ? start * osg::Matrixd::translate(0.2, 0.0, 0.1) : start);
    model->updateGeneralCurve(tooth);
  }
  state.counters["samples"] = static_cast<double>(model->upperJaw().archCurve->size());
}
BENCHMARK(BM_toothMoveCurveRefit)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
