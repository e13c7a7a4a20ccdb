#include "geometry/gum/BorderPointSet.h"
#include "geometry/gum/SurfaceArrayUpdate.h"
#include "geometry/gum/toothCode.h"
#include "tools/dentition/buildDentition.h"

#include <osg/Group>
#include <osg/MatrixTransform>

#include <QString>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The upper jaw of the synthetic dentition with its gum pieces built once, as after loading a
// case: every piece is listed in the piece map, so design updates rebuild all of them.
struct UpperJaw
{
  UpperJaw()
  {
    dentition = dentition::buildDentition();
    for (const osg::ref_ptr<osg::Group>& group : dentition.borderGroups) {
      const QString code = QString::fromStdString(group->getName()).mid(13, 3);
      if (!code.startsWith(QLatin1Char('U')))
        continue;
      for (const osg::ref_ptr<osg::MatrixTransform>& tooth : dentition.teeth) {
        if (geometry::toothCode(tooth.get()) == code) {
          owned.push_back(std::make_unique<BorderPointSet>(group.get(), tooth.get()));
          sets.push_back(owned.back().get());
        }
      }
    }
    gum = new osg::Group;
    updater = std::make_unique<SurfaceArrayUpdate>(sets, gum.get(), &pieces);
    updater->setUpdateMode(SurfaceArrayUpdate::Stage);
    updater->update();
    for (unsigned int i = 0; i < gum->getNumChildren(); ++i)
      pieces[QString::fromStdString(gum->getChild(i)->getName())] = {};
  }

  dentition::Dentition dentition;
  std::vector<std::unique_ptr<BorderPointSet>> owned;
  std::vector<BorderPointSet*> sets;
  osg::ref_ptr<osg::Group> gum;
  geometry::PieceMap pieces;
  std::unique_ptr<SurfaceArrayUpdate> updater;
};

UpperJaw& upperJaw()
{
  static UpperJaw jaw;
  return jaw;
}

// The fill pieces are built on several threads, so these figures are wall-clock time.

// All teeth moved: every set placed by its tooth and every known piece rebuilt (grid 30).
void BM_GumUpdateDesignFull(benchmark::State& state)
{
  UpperJaw& jaw = upperJaw();
  jaw.updater->setSurfaceGroup(jaw.gum.get());
  jaw.updater->setUpdateMode(SurfaceArrayUpdate::DesignFull);
  for (auto _ : state)
    jaw.updater->update();
}
BENCHMARK(BM_GumUpdateDesignFull)->Unit(benchmark::kMillisecond)->UseRealTime();

// Moves one tooth of the jaw a little further each time, as a drag does.
class ToothDrag
{
public:
  explicit ToothDrag(BorderPointSet* moved)
    : m_moved(moved)
  {}
  ~ToothDrag()
  {
    m_moved->toothNode->setMatrix(osg::Matrixd::identity());
    m_moved->transform(osg::Matrixd::identity());
  }
  void step()
  {
    m_shift = m_shift > 0.5 ? 0.0 : m_shift + 0.1;
    m_moved->toothNode->setMatrix(osg::Matrixd::translate(m_shift, 0.0, m_shift));
    m_moved->transform(m_moved->toothNode->getMatrix());
  }

private:
  BorderPointSet* m_moved;
  double m_shift = 0.0;
};

// One tooth moved, as with real-time gum calculation on: the whole jaw recomputed and every
// known piece rebuilt (mode 0, what every move cost before), against mode 1, which rebuilds only
// the pieces at the moved tooth's gaps.
void BM_GumToothMoved(benchmark::State& state)
{
  const bool incremental = state.range(0) != 0;
  UpperJaw& jaw = upperJaw();
  jaw.updater->setSurfaceGroup(jaw.gum.get());
  jaw.updater->setUpdateMode(incremental ? SurfaceArrayUpdate::ToothMoved
                                         : SurfaceArrayUpdate::DesignFull);
  jaw.updater->update(); // the design state mode 1 starts from
  ToothDrag drag(jaw.sets.at(4));
  for (auto _ : state) {
    drag.step();
    jaw.updater->update();
  }
}
BENCHMARK(BM_GumToothMoved)
  ->ArgName("incremental")
  ->Arg(0)
  ->Arg(1)
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();

// The deformation driver alone (no piece listed, so none is rebuilt), whole jaw against around
// the moved tooth.
void BM_GumDeformOnly(benchmark::State& state)
{
  const bool incremental = state.range(0) != 0;
  UpperJaw& jaw = upperJaw();
  SurfaceArrayUpdate updater(jaw.sets, jaw.gum.get(), nullptr);
  updater.setUpdateMode(incremental ? SurfaceArrayUpdate::ToothMoved
                                    : SurfaceArrayUpdate::DesignFull);
  updater.update();
  ToothDrag drag(jaw.sets.at(4));
  for (auto _ : state) {
    drag.step();
    updater.update();
  }
}
BENCHMARK(BM_GumDeformOnly)->ArgName("incremental")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A stage of the animation into its own group (grid 15).
void BM_GumUpdateStage(benchmark::State& state)
{
  UpperJaw& jaw = upperJaw();
  auto stage = osg::ref_ptr<osg::Group>(new osg::Group);
  jaw.updater->setSurfaceGroup(stage.get());
  jaw.updater->setUpdateMode(SurfaceArrayUpdate::Stage);
  for (auto _ : state)
    jaw.updater->update();
  jaw.updater->setSurfaceGroup(jaw.gum.get());
}
BENCHMARK(BM_GumUpdateStage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The printable gum with trimmed faces, bottoms, fills and end cuts.
void BM_GumUpdateModelOutput(benchmark::State& state)
{
  UpperJaw& jaw = upperJaw();
  auto print = osg::ref_ptr<osg::Group>(new osg::Group);
  jaw.updater->setSurfaceGroup(print.get());
  jaw.updater->setUpdateMode(SurfaceArrayUpdate::ModelOutput);
  jaw.updater->setPrintBase(-2.0, 1.0);
  for (auto _ : state)
    jaw.updater->update();
  jaw.updater->setSurfaceGroup(jaw.gum.get());
}
BENCHMARK(BM_GumUpdateModelOutput)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
