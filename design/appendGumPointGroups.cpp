/*
 * Lists the teeth of two quadrants by code and appends one point group per neighbouring pair, then
 * one end group per quadrant. The quadrant maps are sorted by tooth number, so walking the first
 * backwards and the second forwards runs along the jaw from one end to the other.
 */
#include "design/appendGumPointGroups.h"

#include "geometry/gum/createGumEdgePointsNode.h"
#include "geometry/gum/createGumSurfacePointsNode.h"
#include "geometry/gum/toothCode.h"

#include <osg/Group>

#include <vector>

namespace design {
namespace {

std::vector<QString> codesInOrder(const QuadrantMap& quadrant)
{
  std::vector<QString> codes;
  for (const auto& entry : quadrant)
    codes.push_back(geometry::toothCode(entry.second));
  return codes;
}

void addGap(osg::Group* root, const QString& a, const QString& b,
            const geometry::PieceMap& pieceMap)
{
  root->addChild(geometry::createGumSurfacePointsNode(a + QLatin1Char('_') + b, pieceMap));
}

} // namespace

void appendGumPointGroups(osg::Group* root, const QuadrantMap& first, const QuadrantMap& second,
                          const geometry::PieceMap& pieceMap)
{
  const std::vector<QString> a = codesInOrder(first);
  const std::vector<QString> b = codesInOrder(second);
  // Stopping at k > 1 keeps a[k - 2] in range: teeth 5, 6, 7 give the pairs 7-6 and 6-5, one tooth
  // or none gives no pair.
  for (std::size_t k = a.size(); k > 1; --k)
    addGap(root, a[k - 1], a[k - 2], pieceMap);
  if (!a.empty() && !b.empty())
    addGap(root, a.front(), b.front(), pieceMap);
  for (std::size_t k = 1; k < b.size(); ++k)
    addGap(root, b[k - 1], b[k], pieceMap);
  root->addChild(geometry::createGumEdgePointsNode(first, pieceMap));
  root->addChild(geometry::createGumEdgePointsNode(second, pieceMap));
}

} // namespace design
