#include "design/AttachmentShape.h"
#include "design/OSGAttachmentModel.h"
#include "geometry/toothFacePlacement.h"
#include "tools/dentition/buildDentition.h"

#include <benchmark/benchmark.h>

namespace {

// The synthetic upper right central incisor with the placement at the centre of its face.
struct Crown
{
  osg::ref_ptr<osg::MatrixTransform> tooth;
  osg::Matrixd placement;
  bool placed = false;
};

const Crown& crown()
{
  static const Crown made = [] {
    dentition::DentitionOptions options;
    options.teethPerQuadrant = 1;
    options.malocclusion = false;
    Crown c;
    for (const auto& tooth : dentition::buildDentition(options).teeth) {
      if (tooth->getName() == "teeth_UR1")
        c.tooth = tooth;
    }
    c.placement = geometry::toothFacePlacement(c.tooth.get(), true, false, &c.placed);
    return c;
  }();
  return made;
}

osg::ref_ptr<OSGAttachmentModel> attachmentWithDefaults(int shape, AttachmentModelPar& par)
{
  osg::ref_ptr<OSGAttachmentModel> attachment = new OSGAttachmentModel(crown().tooth.get(), shape);
  attachment->defaultParameters(par, shape);
  return attachment;
}

// A default rectangle that fits at the first attempt.
void plainBuild(benchmark::State& state)
{
  AttachmentModelPar par;
  const osg::ref_ptr<OSGAttachmentModel> attachment = attachmentWithDefaults(RectangleShape, par);
  for (auto _ : state) {
    if (!attachment->rebuild(par, crown().placement, false, false))
      state.SkipWithError("the rectangle did not fit");
  }
}

// The default cross is too long for the incisor's curve: two attempts fail, the third fits.
void shrinkingBuild(benchmark::State& state)
{
  AttachmentModelPar par;
  const osg::ref_ptr<OSGAttachmentModel> attachment = attachmentWithDefaults(CrossShape, par);
  for (auto _ : state) {
    if (!attachment->rebuild(par, crown().placement, true, false) ||
        attachment->parameters().halfLength > 0.6 * par.halfLength)
      state.SkipWithError("the cross did not need its third attempt");
  }
}

// Rounding the body kept from the last plain build.
void filletedBuild(benchmark::State& state)
{
  AttachmentModelPar par;
  const osg::ref_ptr<OSGAttachmentModel> attachment = attachmentWithDefaults(RectangleShape, par);
  if (!attachment->rebuild(par, crown().placement, false, false))
    state.SkipWithError("the rectangle did not fit");
  for (auto _ : state) {
    if (!attachment->rebuild(par, crown().placement, false, true))
      state.SkipWithError("the fillet failed");
  }
}

// Rounding an attachment without a kept body (new, loaded or copied), which builds one first.
void filletedBuildWithoutBody(benchmark::State& state)
{
  AttachmentModelPar par;
  attachmentWithDefaults(RectangleShape, par);
  for (auto _ : state) {
    const osg::ref_ptr<OSGAttachmentModel> fresh =
      new OSGAttachmentModel(crown().tooth.get(), RectangleShape);
    if (!fresh->rebuild(par, crown().placement, false, true))
      state.SkipWithError("the fillet failed");
  }
}

} // namespace

BENCHMARK(plainBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(shrinkingBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(filletedBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(filletedBuildWithoutBody)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
