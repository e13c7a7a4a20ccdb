#include "stages/stageGumSurfaces.h"

#include "stages/gumMorph.h"
#include "stages/storedPose.h"

#include "design/OSGDesignModel.h"
#include "geometry/FindNodeVisitor.h"
#include "geometry/copyVertexArray.h"
#include "geometry/occt/createGumFillSurface.h"
#include "geometry/occt/makeSurfaceFromBoundaries.h"
#include "geometry/toothNameLayout.h"

#include <Geom_Surface.hxx>
#include <Standard_Failure.hxx>

#include <QDebug>

namespace stages {
namespace {

constexpr int codeStart = 10;
constexpr int pairCodeLength = 7;
constexpr int endRows = 4;
constexpr int gapRows = 8;

osg::ref_ptr<osg::Vec3dArray> chord(const osg::Vec3d& a, const osg::Vec3d& b)
{
  osg::ref_ptr<osg::Vec3dArray> points = new osg::Vec3dArray;
  points->push_back(a);
  points->push_back((a + b) * 0.5);
  points->push_back(b);
  return points;
}

void addPiece(const geometry::BoundaryList& rows, const QString& name, osg::Group* group)
{
  try {
    osg::ref_ptr<osg::Geode> piece = geometry::createGumFillSurface(
      geometry::makeSurfaceFromBoundaries(rows), name, geometry::stageGumGrid);
    if (piece)
      group->addChild(piece.get());
  } catch (const Standard_Failure& failure) {
    qWarning("Gum piece %s not built: %s", qPrintable(name), failure.GetMessageString());
  } catch (const std::exception& error) {
    qWarning("Gum piece %s not built: %s", qPrintable(name), error.what());
  }
}

bool usableRows(const geometry::BoundaryList& rows)
{
  return std::all_of(rows.begin(), rows.end(),
                     [](const osg::ref_ptr<osg::Vec3dArray>& row) { return row->size() >= 3; });
}

void transformBorderSets(JawDesign& jaw, const QString& code, const osg::Matrixd& matrix)
{
  for (const std::unique_ptr<BorderPointSet>& set : jaw.borderSets) {
    if (set && set->code == code)
      set->transform(matrix);
  }
}

} // namespace

void buildInitialGumSurfaces(const OSGDesignModel* design, osg::Group* upperMain,
                             osg::Group* lowerMain, osg::Group* upperCT, osg::Group* lowerCT)
{
  for (const osg::ref_ptr<osg::Group>& stored : design->backupGumGroups()) {
    const QString name = QString::fromStdString(stored->getName());
    FindNodeVisitor finder("Geometry");
    stored->accept(finder);
    geometry::BoundaryList rows;
    for (const osg::ref_ptr<osg::Geometry>& geometry : finder.foundGeometries())
      rows.push_back(geometry::copyVertexArray(geometry.get()));
    if (!usableRows(rows) || name.size() < codeStart + geometry::toothCodeLength)
      continue;
    if (rows.size() == endRows) {
      osg::Group* group = name.at(codeStart) == QLatin1Char('U') ? upperMain : lowerMain;
      addPiece(rows, QStringLiteral("gumsurfaceBE_") + name.mid(codeStart, geometry::toothCodeLength), group);
    } else if (rows.size() == gapRows) {
      const QString code = name.mid(codeStart, pairCodeLength);
      const geometry::BoundaryList front(rows.begin(), rows.begin() + endRows);
      const geometry::BoundaryList back(rows.begin() + endRows, rows.end());
      const osg::Vec3dArray& f0 = *front[0];
      const osg::Vec3dArray& b0 = *back[0];
      const geometry::BoundaryList top = { front[0], back[0], chord(f0.front(), b0.front()),
                                           chord(f0.back(), b0.back()) };
      const bool upper = name.contains(QLatin1String("UL")) || name.contains(QLatin1String("UR"));
      addPiece(front, QStringLiteral("gumsurfaceF_") + code, upper ? upperMain : lowerMain);
      addPiece(back, QStringLiteral("gumsurfaceB_") + code, upper ? upperMain : lowerMain);
      addPiece(top, QStringLiteral("gumsurfaceC_T_") + code, upper ? upperCT : lowerCT);
    }
  }
}

void buildStageGumSurfaces(OSGDesignModel* design, const StageMatrixMap& stage,
                           GumStateLists& lists,
                           const std::vector<osg::ref_ptr<osg::MatrixTransform>>& teeth)
{
  osg::ref_ptr<osg::Group> upperSurfaces = new osg::Group;
  osg::ref_ptr<osg::Group> lowerSurfaces = new osg::Group;
  JawDesign& upper = design->upperJaw();
  JawDesign& lower = design->lowerJaw();
  if (upper.gumUpdater)
    upper.gumUpdater->setSurfaceGroup(upperSurfaces.get());
  if (lower.gumUpdater)
    lower.gumUpdater->setSurfaceGroup(lowerSurfaces.get());

  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth) {
    const QString name = QString::fromStdString(tooth->getName());
    const auto pose = stage.constFind(name);
    if (pose == stage.constEnd() || !isUsablePose(pose.value()))
      continue;
    const osg::Matrixd matrix(narrowedPose(pose.value()));
    const QString code = name.mid(geometry::toothJawIndex, geometry::toothCodeLength);
    transformBorderSets(upper, code, matrix);
    transformBorderSets(lower, code, matrix);
  }
  if (upper.gumUpdater)
    upper.gumUpdater->update();
  if (lower.gumUpdater)
    lower.gumUpdater->update();

  osg::ref_ptr<osg::Group> states[4] = { new osg::Group, new osg::Group, new osg::Group,
                                         new osg::Group };
  splitGumSurfaces(upperSurfaces.get(), lowerSurfaces.get(), states[0].get(), states[1].get(),
                   states[2].get(), states[3].get());
  lists.upperMain.push_back(states[0]);
  lists.upperTop.push_back(states[2]);
  lists.lowerMain.push_back(states[1]);
  lists.lowerTop.push_back(states[3]);
}

void restoreGumUpdaters(OSGDesignModel* design)
{
  for (JawDesign* jaw : { &design->upperJaw(), &design->lowerJaw() }) {
    if (jaw->gumUpdater)
      jaw->gumUpdater->setSurfaceGroup(jaw->surface.get());
    for (const std::unique_ptr<BorderPointSet>& set : jaw->borderSets) {
      if (set && set->toothNode)
        set->transform(set->toothNode->getMatrix());
    }
  }
}

void copyFixedGumPieces(const osg::Group* surface, osg::Group* into)
{
  for (unsigned int i = 0; surface && i < surface->getNumChildren(); ++i) {
    const osg::Node* piece = surface->getChild(i);
    const std::string& name = piece->getName();
    if (name.find("gumsurfaceC_B_") != std::string::npos ||
        name.find("gumsurfaceFill_Begin") != std::string::npos ||
        name.find("gumsurfaceFill_End") != std::string::npos)
      into->addChild(static_cast<osg::Node*>(piece->clone(osg::CopyOp::DEEP_COPY_ALL)));
  }
}

} // namespace stages
