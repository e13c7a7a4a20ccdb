/*
 * Turns the teeth and their border groups into the gum-point groups of both jaws, upper first. For
 * each jaw it matches border sets to teeth by code, names the wanted pieces in a map, has the
 * updater run once over that map, then makes the pair and end groups from it. Each group's rows
 * are checked before it is added, and a failure in either jaw empties the whole result.
 */
#include "buildGumPointGroups.h"

#include "geometry/BoundaryList.h"
#include "geometry/gum/BorderPointSet.h"
#include "geometry/gum/SurfaceArrayUpdate.h"
#include "geometry/gum/createGumEdgePointsNode.h"
#include "geometry/gum/createGumSurfacePointsNode.h"
#include "geometry/gum/toothCode.h"
#include "tools/dentition/Dentition.h"

#include <osg/Geode>
#include <osg/Geometry>

#include <QStringList>
#include <osg/MatrixTransform>

#include <map>
#include <memory>

namespace samplecase {
namespace {

// Border-group names carry the tooth code from this index ("borderpoints_UR1").
constexpr int borderCodeStart = 13;
constexpr unsigned int pairGroupRows = 8;
constexpr unsigned int endGroupRows = 4;

// Keys the teeth of one quadrant by the digit at index 2 of the code, so "UR6" is stored under 6.
// The pointers are borrowed from `teeth`, which must outlive the map.
std::map<int, osg::MatrixTransform*> quadrantOf(const dentition::Dentition& teeth,
                                                const QString& quadrant)
{
  std::map<int, osg::MatrixTransform*> map;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth.teeth) {
    const QString code = geometry::toothCode(tooth.get());
    if (code.startsWith(quadrant))
      map[code.mid(2, 1).toInt()] = tooth.get();
  }
  return map;
}

// Looks only at the first child, which must be a geode with exactly `rows` drawables, each a
// geometry with at least one vertex.
bool holdsRows(const osg::Group& group, unsigned int rows)
{
  const osg::Geode* geode = group.getNumChildren() ? group.getChild(0)->asGeode() : nullptr;
  if (!geode || geode->getNumDrawables() != rows)
    return false;
  for (unsigned int i = 0; i < rows; ++i) {
    const osg::Geometry* geometry = geode->getDrawable(i)->asGeometry();
    if (!geometry || !geometry->getVertexArray() ||
        geometry->getVertexArray()->getNumElements() == 0)
      return false;
  }
  return true;
}

// Appends the groups of one jaw; false when the jaw's gum could not be built.
bool appendJaw(const dentition::Dentition& teeth, QChar jaw, const QString& firstQuadrant,
               const QString& secondQuadrant, std::vector<osg::ref_ptr<osg::Group>>& groups)
{
  // The updater is given raw pointers, so `owned` keeps the sets alive until the function returns.
  // Growth of the vector moves the unique_ptrs but not the sets they point to.
  std::vector<std::unique_ptr<BorderPointSet>> owned;
  std::vector<BorderPointSet*> sets;
  for (const osg::ref_ptr<osg::Group>& border : teeth.borderGroups) {
    const QString code = QString::fromStdString(border->getName()).mid(borderCodeStart);
    if (code.at(0) != jaw)
      continue;
    for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth.teeth) {
      if (geometry::toothCode(tooth.get()) == code) {
        owned.push_back(std::make_unique<BorderPointSet>(border.get(), tooth.get()));
        sets.push_back(owned.back().get());
      }
    }
  }
  if (sets.size() < 3)
    return false;

  // The updater refreshes only the pieces the map already names; naming exactly the stored
  // ones keeps it from building any surface.
  geometry::PieceMap pieces;
  QStringList pairs;
  // Neighbours are taken in border order: 14 sets give 13 pairs, so 26 F and B pieces, plus the
  // two BE pieces of the arch ends.
  for (std::size_t k = 0; k + 1 < sets.size(); ++k) {
    const QString pair = sets[k]->code + QLatin1Char('_') + sets[k + 1]->code;
    pairs << pair;
    pieces[QStringLiteral("gumsurfaceF_") + pair];
    pieces[QStringLiteral("gumsurfaceB_") + pair];
  }
  pieces[QStringLiteral("gumsurfaceBE_") + sets.front()->code];
  pieces[QStringLiteral("gumsurfaceBE_") + sets.back()->code];

  SurfaceArrayUpdate updater(sets, nullptr, &pieces);
  if (!updater.isValid())
    return false;
  updater.setUpdateMode(SurfaceArrayUpdate::DesignFull);
  updater.update();

  for (const QString& pair : pairs) {
    osg::ref_ptr<osg::Group> group = geometry::createGumSurfacePointsNode(pair, pieces);
    if (!holdsRows(*group, pairGroupRows))
      return false;
    groups.push_back(group);
  }
  for (const QString& quadrant : { firstQuadrant, secondQuadrant }) {
    osg::ref_ptr<osg::Group> group =
      geometry::createGumEdgePointsNode(quadrantOf(teeth, quadrant), pieces);
    if (!holdsRows(*group, endGroupRows))
      return false;
    groups.push_back(group);
  }
  return true;
}

} // namespace

std::vector<osg::ref_ptr<osg::Group>> buildGumPointGroups(const dentition::Dentition& teeth)
{
  std::vector<osg::ref_ptr<osg::Group>> groups;
  // A jaw that fails midway may already have appended groups, so the partial list is dropped and
  // an empty one returned.
  if (!appendJaw(teeth, QLatin1Char('U'), QStringLiteral("UL"), QStringLiteral("UR"), groups) ||
      !appendJaw(teeth, QLatin1Char('L'), QStringLiteral("LR"), QStringLiteral("LL"), groups))
    return {};
  return groups;
}

} // namespace samplecase
