#include "output/print/PrintWorkshop.h"

#include "output/print/PrintGumHelper.h"

#include "design/OSGDesignModel.h"
#include "geometry/gum/SurfaceArrayUpdate.h"

PrintWorkshop::PrintWorkshop(const OSGDesignModel& design, double upperPrintBase,
                             double lowerPrintBase, double fixHeight,
                             const FixedSurfaceStores& stores, const QString& pieceHelperPath,
                             const std::atomic_bool* cancelled)
{
  if (!pieceHelperPath.isEmpty())
    m_pieceHelper = std::make_unique<PrintGumHelper>(pieceHelperPath, cancelled);
  setUp(m_upper, design, true, upperPrintBase, fixHeight, stores.upper);
  setUp(m_lower, design, false, lowerPrintBase, fixHeight, stores.lower);
}

PrintWorkshop::~PrintWorkshop() = default;

void PrintWorkshop::setUp(Jaw& jaw, const OSGDesignModel& design, bool upper, double printBase,
                          double fixHeight,
                          const std::shared_ptr<geometry::FixedGumSurfaceStore>& store)
{
  const JawDesign& source = upper ? design.upperJaw() : design.lowerJaw();
  if (!source.gumUpdater)
    return;
  for (const BorderPointSet* set : source.borderSetList()) {
    BorderPointSet copy = *set;
    // The working rows are refilled in place by every transform: each copy needs its own.
    for (osg::ref_ptr<osg::Vec3dArray>& row : copy.workingArrays)
      row = row ? new osg::Vec3dArray(*row) : new osg::Vec3dArray;
    jaw.sets.push_back(std::move(copy));
  }
  const MatrixTransformList& teeth = design.teeth();
  std::vector<BorderPointSet*> pointers;
  for (BorderPointSet& set : jaw.sets) {
    pointers.push_back(&set);
    int tooth = -1;
    for (std::size_t i = 0; i < teeth.size(); ++i)
      if (QString::fromStdString(teeth[i]->getName()).mid(6, 3) == set.code)
        tooth = int(i);
    jaw.toothOfSet.push_back(tooth);
  }
  jaw.group = new osg::Group;
  jaw.updater = std::make_unique<SurfaceArrayUpdate>(pointers, jaw.group.get(), &jaw.pieces);
  jaw.updater->setUpdateMode(SurfaceArrayUpdate::ModelOutput);
  jaw.updater->setPrintBase(printBase, fixHeight);
  jaw.updater->setFixedSurfaceStore(store);
  if (PrintGumHelper* helper = m_pieceHelper.get())
    jaw.updater->setPrintPieceBuild(
      [helper](const geometry::BoundaryList& boundaries, const std::vector<osg::Vec4f>& cuts) {
        return helper->build(boundaries, cuts);
      });
}

int PrintWorkshop::helperPieceCount() const
{
  return m_pieceHelper ? m_pieceHelper->builtCount() : 0;
}

void PrintWorkshop::prebuildBaseFill(bool upper, bool begin)
{
  if (SurfaceArrayUpdate* updater = (upper ? m_upper : m_lower).updater.get())
    updater->prebuildBaseFill(begin);
}

osg::Group* PrintWorkshop::buildGum(bool upper, const std::vector<osg::Matrixd>& poses)
{
  Jaw& jaw = upper ? m_upper : m_lower;
  if (!jaw.updater)
    return nullptr;
  for (std::size_t i = 0; i < jaw.sets.size(); ++i) {
    const int tooth = jaw.toothOfSet[i];
    if (tooth >= 0 && std::size_t(tooth) < poses.size())
      jaw.sets[i].transform(poses[std::size_t(tooth)]);
  }
  // Workers take the steps in whatever order they come free, so each step is built as if it
  // were the workshop's first: the gum wall deforms from its rest shape, not from the last step's
  // (the warm start makes the result depend on it), and no piece of an earlier step stays
  // where this step's piece could not be built.
  jaw.updater->returnToRest();
  jaw.group->removeChildren(0, jaw.group->getNumChildren());
  jaw.updater->update();
  return jaw.group.get();
}
