/*
 * Checks which meshes count as closed and turned outward by varying one unit cube. Copies of the
 * shared corner and triangle tables are altered one way each, turned into geometries and run
 * through a table of cases. Just the untouched cube may pass; each other case differs from it in a
 * single respect, so a wrong answer points at the rule that was lost.
 */
#include "geometry/isClosedOutwardSurface.h"

#include <osg/Geometry>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace {

using Triangle = std::array<unsigned int, 3>;

// A unit cube's corners and its twelve triangles, each turned outward.
const std::vector<osg::Vec3> cubeCorners = {
  { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 },
  { 0, 0, 1 }, { 1, 0, 1 }, { 1, 1, 1 }, { 0, 1, 1 },
};
// Counter-clockwise seen from outside: { 0, 2, 1 } has the normal (1,1,0) x (1,0,0) = (0,0,-1),
// out of the bottom. The 18 edges, 12 of the cube and 6 diagonals, are each walked once in both
// directions, which is what makes the surface closed by index.
const std::vector<Triangle> cubeTriangles = {
  { 0, 2, 1 }, { 0, 3, 2 }, { 4, 5, 6 }, { 4, 6, 7 }, { 0, 1, 5 }, { 0, 5, 4 },
  { 1, 2, 6 }, { 1, 6, 5 }, { 2, 3, 7 }, { 2, 7, 6 }, { 3, 0, 4 }, { 3, 4, 7 },
};

// Triangles that meet name the same vertex indices, so shared edges can be found without comparing
// positions. An empty triangle list still gives a primitive set, with no indices in it.
osg::ref_ptr<osg::Geometry> indexedMesh(const std::vector<osg::Vec3>& corners,
                                        const std::vector<Triangle>& triangles)
{
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  geometry->setVertexArray(new osg::Vec3Array(corners.begin(), corners.end()));
  osg::ref_ptr<osg::DrawElementsUInt> indices = new osg::DrawElementsUInt(GL_TRIANGLES);
  for (const Triangle& t : triangles)
    indices->insert(indices->end(), t.begin(), t.end());
  geometry->addPrimitiveSet(indices.get());
  return geometry;
}

// Swapping two corners turns the winding: { 0, 2, 1 } becomes { 0, 1, 2 } and faces up instead of
// down. The list is taken by value, so the shared table stays as it is.
std::vector<Triangle> reversed(std::vector<Triangle> triangles)
{
  for (Triangle& t : triangles)
    std::swap(t[1], t[2]);
  return triangles;
}

// The same cube with a corner of its own for every triangle: closed in space, open by index.
osg::ref_ptr<osg::Geometry> unsharedCube()
{
  // Twelve triangles of three corners give 36 vertices, drawn in order without indices.
  osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
  for (const Triangle& t : cubeTriangles)
    for (unsigned int i : t)
      corners->push_back(cubeCorners[i]);
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  geometry->setVertexArray(corners.get());
  geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, corners->size()));
  return geometry;
}

} // namespace

TEST(isClosedOutwardSurface, onlyAClosedSurfaceTurnedOutwardHasItsBackFacesHidden)
{
  // Triangle 3 goes from { 4, 6, 7 } to { 4, 7, 6 }, so it and { 4, 5, 6 } now both walk their
  // common edge from 6 to 4.
  std::vector<Triangle> oneFlipped = cubeTriangles;
  std::swap(oneFlipped[3][1], oneFlipped[3][2]);
  // The last two triangles make up the side at x = 0.
  std::vector<Triangle> withHole(cubeTriangles.begin(), cubeTriangles.end() - 2);
  // The cube itself stays closed; the added triangle has no area.
  std::vector<Triangle> withDegenerate = cubeTriangles;
  withDegenerate.push_back({ 1, 1, 2 });
  // The eight corners have the indices 0 to 7, so 8 is the first one past them.
  std::vector<Triangle> outOfRange = cubeTriangles;
  outOfRange.back() = { 3, 4, 8 };

  // Same shape as the accepted cube; the element type of the vertex array is the one difference.
  osg::ref_ptr<osg::Geometry> doubles = indexedMesh(cubeCorners, cubeTriangles);
  osg::ref_ptr<osg::Vec3dArray> doubleCorners = new osg::Vec3dArray;
  for (const osg::Vec3& corner : cubeCorners)
    doubleCorners->push_back(corner);
  doubles->setVertexArray(doubleCorners.get());

  struct Case
  {
    const char* name;
    osg::ref_ptr<osg::Geometry> geometry;
    bool closedOutward;
  };
  const Case cases[] = {
    { "closed, outward", indexedMesh(cubeCorners, cubeTriangles), true },
    { "closed, inward", indexedMesh(cubeCorners, reversed(cubeTriangles)), false },
    { "one face turned", indexedMesh(cubeCorners, oneFlipped), false },
    { "a side missing", indexedMesh(cubeCorners, withHole), false },
    { "a degenerate triangle", indexedMesh(cubeCorners, withDegenerate), false },
    { "an index past the vertices", indexedMesh(cubeCorners, outOfRange), false },
    { "corners not shared", unsharedCube(), false },
    { "double vertices", doubles, false },
    { "no triangles", indexedMesh(cubeCorners, {}), false },
  };
  for (const Case& c : cases)
    EXPECT_EQ(geometry::isClosedOutwardSurface(*c.geometry), c.closedOutward) << c.name;
}
