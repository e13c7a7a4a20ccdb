/*
 * Samples the crown as horizontal rings of 48 points between two pole vertices, then joins
 * neighbouring rings with triangles. Points are laid out in the crown's own frame, and index lists
 * rely on that exact order. Placement in the world comes next, then the winding is settled by the
 * sign of the enclosed volume, and normals are summed last because they take their direction from
 * that winding.
 */
#include "buildCrownMesh.h"

#include "CrownShape.h"

#include <osg/PrimitiveSet>

#include <cmath>
#include <vector>

namespace dentition {
namespace {

constexpr int segmentsAround = 48;
constexpr int bottomDiscRings = 2;
constexpr int wallRingsAboveCervix = 13;
constexpr int capRings = 9;

// Ring heights of the wall: the closing cap, half-way to the cervical line, the cervical line,
// then evenly up to the top of the wall.
std::vector<double> wallHeights(const CrownShape& shape)
{
  std::vector<double> heights = { shape.bottom(), shape.bottom() / 2.0, 0.0 };
  for (int k = 1; k <= wallRingsAboveCervix; ++k)
    heights.push_back(shape.wallTop() * k / wallRingsAboveCervix);
  return heights;
}

// Sums the signed tetrahedra between the origin and each triangle. For a closed mesh the result
// does not depend on where the origin lies, and it is positive when triangles run
// counter-clockwise seen from outside. The corners (1,0,0), (0,1,0), (0,0,1) add 1, so 1/6 after
// the division.
double signedVolume(const osg::Vec3Array& v, const std::vector<unsigned>& indices)
{
  double volume = 0.0;
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const osg::Vec3d a = v[indices[t]], b = v[indices[t + 1]], c = v[indices[t + 2]];
    volume += a * (b ^ c);
  }
  return volume / 6.0;
}

} // namespace

osg::ref_ptr<osg::Geometry> buildCrownMesh(const CrownShape& shape,
                                           const osg::Matrixd& localToWorld)
{
  std::vector<osg::Vec3d> local;
  std::vector<double> cosines(segmentsAround), sines(segmentsAround);
  for (int i = 0; i < segmentsAround; ++i) {
    const double angle = 2.0 * M_PI * i / segmentsAround;
    cosines[i] = std::cos(angle);
    sines[i] = std::sin(angle);
  }

  // Vertex 0 is the bottom pole; rings follow from the bottom up; the top pole comes last.
  local.emplace_back(0.0, shape.bottom(), 0.0);
  for (int r = 1; r <= bottomDiscRings; ++r) {
    const double scale = static_cast<double>(r) / (bottomDiscRings + 1);
    for (int i = 0; i < segmentsAround; ++i)
      local.push_back(shape.wallPoint(shape.bottom(), cosines[i], sines[i]) * scale);
  }
  for (const double y : wallHeights(shape))
    for (int i = 0; i < segmentsAround; ++i)
      local.push_back(shape.wallPoint(y, cosines[i], sines[i]));
  // Scales run from 0.9 down to 0.1. The full-size outline is already there as the last wall ring,
  // so repeating it would add zero-area triangles.
  for (int r = capRings; r >= 1; --r) {
    const double scale = static_cast<double>(r) / (capRings + 1);
    for (int i = 0; i < segmentsAround; ++i) {
      osg::Vec3d p = shape.wallPoint(shape.wallTop(), cosines[i], sines[i]) * scale;
      // Scaling shrank the height too, so y is set anew from the relief at the scaled x and z.
      p.y() = shape.wallTop() + shape.capHeight(p.x(), p.z());
      local.push_back(p);
    }
  }
  local.emplace_back(0.0, shape.wallTop() + shape.capHeight(0.0, 0.0), 0.0);

  // Without the two poles, 1296 points remain, which makes 27 rings.
  const unsigned ringCount = static_cast<unsigned>((local.size() - 2) / segmentsAround);
  const unsigned topPole = static_cast<unsigned>(local.size() - 1);
  // The modulo closes each ring: ringVertex(2, 48) is 97, the same as ringVertex(2, 0).
  const auto ringVertex = [](unsigned ring, int i) {
    return 1u + ring * segmentsAround + static_cast<unsigned>(i % segmentsAround);
  };
  // Both fans and the wall strips wind the same way, so one volume sign decides for the whole
  // mesh.
  std::vector<unsigned> indices;
  for (int i = 0; i < segmentsAround; ++i)
    indices.insert(indices.end(), { 0u, ringVertex(0, i + 1), ringVertex(0, i) });
  for (unsigned r = 0; r + 1 < ringCount; ++r)
    for (int i = 0; i < segmentsAround; ++i) {
      const unsigned a = ringVertex(r, i), b = ringVertex(r, i + 1);
      const unsigned c = ringVertex(r + 1, i + 1), d = ringVertex(r + 1, i);
      indices.insert(indices.end(), { a, b, c, a, c, d });
    }
  for (int i = 0; i < segmentsAround; ++i)
    indices.insert(indices.end(),
                   { topPole, ringVertex(ringCount - 1, i), ringVertex(ringCount - 1, i + 1) });

  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  vertices->reserve(local.size());
  for (const osg::Vec3d& p : local)
    vertices->push_back(p * localToWorld);

  // Mirroring frames (the upper jaw's crowns point down) turn the winding; put it right.
  if (signedVolume(*vertices, indices) < 0.0)
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
      std::swap(indices[t + 1], indices[t + 2]);

  osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array(vertices->size());
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const osg::Vec3& a = (*vertices)[indices[t]];
    const osg::Vec3& b = (*vertices)[indices[t + 1]];
    const osg::Vec3& c = (*vertices)[indices[t + 2]];
    // Left at its full length, twice the triangle's area, so larger triangles weigh more in the
    // shared vertex normals.
    const osg::Vec3 areaNormal = (b - a) ^ (c - a);
    for (std::size_t k = 0; k < 3; ++k)
      (*normals)[indices[t + k]] += areaNormal;
  }
  for (osg::Vec3& n : *normals)
    n.normalize();

  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  geometry->setVertexArray(vertices);
  geometry->setNormalArray(normals, osg::Array::BIND_PER_VERTEX);
  geometry->addPrimitiveSet(
    new osg::DrawElementsUInt(GL_TRIANGLES, indices.begin(), indices.end()));
  return geometry;
}

} // namespace dentition
