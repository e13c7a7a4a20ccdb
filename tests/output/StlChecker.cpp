/*
 * Reads a binary STL from a byte array and gathers everything that makes it unprintable as text in
 * one result, along with figures for each shell. A wrong size or a non-finite value ends the check
 * at once, since nothing after it could be read or compared; other problems add up. Corners are
 * first welded into vertex indices, and the surviving index triangles then feed both the edge
 * count and a union-find that splits the mesh into shells. Volumes and heights are summed per
 * shell last, once the connections are complete.
 */
#include "StlChecker.h"

#include <QtEndian>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <numeric>

namespace {

using Point = std::array<float, 3>;

// Assembles the bits as an integer first, so the result depends neither on the host's byte order
// nor on the offset being aligned.
float floatAt(const QByteArray& bytes, int offset)
{
  quint32 bits = qFromLittleEndian<quint32>(bytes.constData() + offset);
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

int findRoot(std::vector<int>& parent, int i)
{
  // Halves the path while climbing: each visited entry is pointed at its grandparent, which keeps
  // later lookups short. Roots are their own parent.
  while (parent[i] != i)
    i = parent[i] = parent[parent[i]];
  return i;
}

} // namespace

StlCheck checkStl(const QByteArray& bytes)
{
  StlCheck check;
  if (bytes.size() < 84) {
    check.problems << "shorter than a header";
    return check;
  }
  check.triangles = qFromLittleEndian<quint32>(bytes.constData() + 80);
  // An 80-byte header and a 4-byte count precede 50-byte records, so 2 triangles need 184 bytes.
  // The sum is 64-bit because a corrupt count would overflow an int, and its match bounds all
  // reads below.
  if (qint64(bytes.size()) != 84 + 50 * qint64(check.triangles)) {
    check.problems
      << QStringLiteral("size %1 for %2 triangles").arg(bytes.size()).arg(check.triangles);
    return check;
  }
  std::map<Point, int> vertexOf;
  std::vector<Point> points;
  std::vector<std::array<int, 3>> triangles;
  for (unsigned int t = 0; t < check.triangles; ++t) {
    const int base = 84 + 50 * int(t);
    float v[12];
    for (int i = 0; i < 12; ++i) {
      v[i] = floatAt(bytes, base + 4 * i);
      // Must come before the welding: a NaN has no place in the map's ordering.
      if (!std::isfinite(v[i])) {
        check.problems << QStringLiteral("triangle %1 has a non-finite value").arg(t);
        return check;
      }
    }
    std::array<int, 3> corners{};
    for (int c = 0; c < 3; ++c) {
      const Point p{ v[3 + 3 * c], v[4 + 3 * c], v[5 + 3 * c] };
      auto found = vertexOf.emplace(p, int(points.size()));
      if (found.second)
        points.push_back(p);
      corners[c] = found.first->second;
    }
    const Point& a = points[corners[0]];
    const Point& b = points[corners[1]];
    const Point& c = points[corners[2]];
    const double u[3] = { double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2] };
    const double w[3] = { double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2] };
    const double n[3] = { u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                          u[0] * w[1] - u[1] * w[0] };
    // The cross product's length is twice the area, which serves here only to test for zero and to
    // normalise.
    const double area2 = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(area2 > 0.0) || corners[0] == corners[1] || corners[1] == corners[2] ||
        corners[0] == corners[2]) {
      check.problems << QStringLiteral("triangle %1 has no area").arg(t);
      // A skipped triangle contributes no edges, so its neighbours may also be reported as open.
      continue;
    }
    const double length =
      std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    // Cosine of the angle to the corner-order normal when the stored one has unit length; 0.99
    // allows about 8 degrees.
    const double agreement = (v[0] * n[0] + v[1] * n[1] + v[2] * n[2]) / area2;
    if (std::abs(length - 1.0) > 1e-4 || agreement < 0.99)
      check.problems << QStringLiteral("triangle %1 has a wrong normal").arg(t);
    if (qFromLittleEndian<quint16>(bytes.constData() + base + 48) != 0)
      check.problems << QStringLiteral("triangle %1 has an attribute").arg(t);
    triangles.push_back(corners);
  }

  // Each directed edge once, and its reverse once: closed, oriented and manifold.
  std::map<std::pair<int, int>, int> directed;
  std::vector<int> parent(points.size());
  std::iota(parent.begin(), parent.end(), 0);
  for (const auto& t : triangles)
    for (int e = 0; e < 3; ++e) {
      // Triangle 0, 1, 2 enters 0-1, 1-2 and 2-0; the neighbour across the first edge must enter
      // 1-0.
      ++directed[{ t[e], t[(e + 1) % 3] }];
      parent[findRoot(parent, t[e])] = findRoot(parent, t[(e + 1) % 3]);
    }
  int badEdges = 0;
  for (const auto& [edge, count] : directed) {
    const auto reverse = directed.find({ edge.second, edge.first });
    if (count != 1 || reverse == directed.end() || reverse->second != 1)
      ++badEdges;
  }
  if (badEdges > 0)
    check.problems << QStringLiteral("%1 edges not used once in each direction").arg(badEdges);

  std::map<int, std::size_t> shellOf;
  for (const auto& t : triangles) {
    const int root = findRoot(parent, t[0]);
    auto found = shellOf.emplace(root, check.shells.size());
    if (found.second) {
      check.shells.push_back({});
      // Starts at the maximum so that the first corner replaces it; the default 0 would hide a
      // shell lying wholly above zero.
      check.shells.back().minZ = std::numeric_limits<double>::max();
    }
    StlCheck::Shell& shell = check.shells[found.first->second];
    const Point& a = points[t[0]];
    const Point& b = points[t[1]];
    const Point& c = points[t[2]];
    // Signed volume of the tetrahedron from the origin to this triangle. Over a closed shell the
    // parts outside cancel, leaving a positive sum when the corners run anticlockwise seen from
    // outside.
    shell.volume += (double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
                     double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
                     double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0])) /
                    6.0;
    for (const Point* p : { &a, &b, &c }) {
      shell.minZ = std::min(shell.minZ, double((*p)[2]));
      shell.centroidZ += (*p)[2] / 3.0;
    }
    ++shell.triangles;
  }
  for (std::size_t i = 0; i < check.shells.size(); ++i) {
    StlCheck::Shell& shell = check.shells[i];
    // Every triangle counts equally here, whatever its area.
    shell.centroidZ /= double(shell.triangles);
    if (!(shell.volume > 0.0))
      check.problems << QStringLiteral("shell %1 encloses volume %2").arg(i).arg(shell.volume);
  }
  return check;
}
