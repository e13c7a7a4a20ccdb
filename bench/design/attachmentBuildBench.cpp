#include "loadDesignCase.h"

#include "design/AttachmentShape.h"
#include "design/OSGAttachmentModel.h"
#include "geometry/occt/filletInHelper.h"
#include "geometry/occt/filletShapeEdges.h"
#include "geometry/toothFacePlacement.h"
#include "platform/usableCores.h"
#include "tools/dentition/buildDentition.h"

#include <benchmark/benchmark.h>

#include <TopoDS_Shape.hxx>

#include <QThreadPool>

#include <atomic>
#include <vector>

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

// The solids of the sample's automatic attachments (chosen by movement on the arranged teeth),
// as optimising finds them, and whether all their edges are rounded.
struct SampleSolid
{
  TopoDS_Shape solid;
  bool allEdges = true;
};

const std::vector<SampleSolid>& sampleSolids()
{
  static const std::vector<SampleSolid> solids = [] {
    std::vector<SampleSolid> made;
    const osg::ref_ptr<OSGDesignModel> model = loadDesignCase(QStringLiteral(SAMPLE_CASE_FILE));
    if (!model)
      return made;
    model->autoArrangeTeeth();
    model->autoAddAttachments(false);
    for (const auto& tooth : model->teeth()) {
      for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
        const auto* attachment = dynamic_cast<const OSGAttachmentModel*>(tooth->getChild(i));
        if (!attachment)
          continue;
        const AttachmentModelPar& par = attachment->parameters();
        made.push_back({ attachment->buildBody(par, attachment->getMatrix(), 1.1 * par.halfLength,
                                               1.1 * par.halfWidth, 0.1),
                         attachment->shapeCode() != EllipseShape });
      }
    }
    return made;
  }();
  return solids;
}

// Rounding every solid of the sample in this process: the kernel's statics allow one at a time.
void sampleFilletsOneAtATime(benchmark::State& state)
{
  for (auto _ : state) {
    int rounded = 0;
    for (const SampleSolid& s : sampleSolids())
      rounded += geometry::filletShapeEdges(s.solid, s.allEdges).IsNull() ? 0 : 1;
    state.counters["solids"] = static_cast<double>(sampleSolids().size());
    state.counters["rounded"] = rounded;
  }
}

// The same solids rounded in helper processes, as many at once as the program may use cores.
void sampleFilletsInHelpers(benchmark::State& state)
{
  const QString helper = geometry::filletHelperPath();
  if (helper.isEmpty()) {
    state.SkipWithError("no fillet helper beside the benchmark");
    return;
  }
  QThreadPool pool;
  pool.setMaxThreadCount(platform::usableCores());
  for (auto _ : state) {
    std::atomic<int> rounded{ 0 };
    for (const SampleSolid& s : sampleSolids()) {
      pool.start([&rounded, &s, &helper] {
        if (!geometry::filletShapeEdgesInHelper(s.solid, s.allEdges, helper).IsNull())
          ++rounded;
      });
    }
    pool.waitForDone();
    state.counters["solids"] = static_cast<double>(sampleSolids().size());
    state.counters["rounded"] = rounded.load();
  }
}

} // namespace

BENCHMARK(sampleFilletsOneAtATime)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(sampleFilletsInHelpers)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(plainBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(shrinkingBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(filletedBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(filletedBuildWithoutBody)->Unit(benchmark::kMillisecond);
