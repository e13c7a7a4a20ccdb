/*
 * Turns a polygon mesh into binary STL in memory and reads the triangle count back from such
 * bytes. The triangle records are collected first, because the count that precedes them in the
 * file is known only once unusable triangles have been dropped. Header, count and records are then
 * joined.
 */
#include "output/print/stlFile.h"

#include <QtEndian>

#include <array>
#include <cmath>
#include <cstring>

namespace output {
namespace {

constexpr int headerSize = 80;
// Twelve 4-byte floats (normal and three corners) plus the 2-byte attribute.
constexpr int triangleSize = 50;

void appendFloat(QByteArray& bytes, float value)
{
  // The bits are copied into an integer so the byte order can be swapped without reading a float
  // through a pointer of another type.
  quint32 bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const quint32 little = qToLittleEndian(bits);
  bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
}

void appendVector(QByteArray& bytes, const OpenMesh::Vec3f& v)
{
  for (int i = 0; i < 3; ++i)
    appendFloat(bytes, v[i]);
}

bool isFinite(const OpenMesh::Vec3f& v)
{
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// The unit normal of the triangle, computed in double precision so that thin but valid
// triangles keep theirs; false when the triangle has no area in single precision.
bool unitNormal(const OpenMesh::Vec3f& a, const OpenMesh::Vec3f& b, const OpenMesh::Vec3f& c,
                OpenMesh::Vec3f& normal)
{
  const OpenMesh::Vec3d u(double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]);
  const OpenMesh::Vec3d v(double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]);
  const OpenMesh::Vec3d n = OpenMesh::cross(u, v);
  const double length = n.norm();
  // Written as a negated comparison so that a NaN length is refused along with zero, before the
  // divisions below.
  if (!(length > 0.0) || !std::isfinite(length))
    return false;
  normal = OpenMesh::Vec3f(float(n[0] / length), float(n[1] / length), float(n[2] / length));
  return isFinite(normal) && normal.sqrnorm() > 0.5f;
}

} // namespace

QByteArray binaryStlBytes(const PolyMesh& mesh)
{
  QByteArray body;
  // Exact for a pure triangle mesh; larger faces yield more records and the array grows.
  body.reserve(int(mesh.n_faces()) * triangleSize);
  quint32 count = 0;
  std::vector<OpenMesh::Vec3f> corners;
  for (PolyMesh::FaceHandle face : mesh.faces()) {
    corners.clear();
    for (PolyMesh::VertexHandle vertex : mesh.fv_range(face))
      corners.push_back(mesh.point(vertex));
    // Corners 0, 1, 2, 3 give triangles 0-1-2 and 0-2-3, which keep the face's winding. Writing `i
    // + 1 < size` instead of subtracting from the unsigned size leaves a face of under three
    // corners without triangles.
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
      const OpenMesh::Vec3f& a = corners[0];
      const OpenMesh::Vec3f& b = corners[i];
      const OpenMesh::Vec3f& c = corners[i + 1];
      OpenMesh::Vec3f normal;
      if (!isFinite(a) || !isFinite(b) || !isFinite(c) || !unitNormal(a, b, c, normal))
        continue;
      appendVector(body, normal);
      appendVector(body, a);
      appendVector(body, b);
      appendVector(body, c);
      body.append(2, '\0');
      ++count;
    }
  }

  QByteArray bytes("binary stl file");
  // The text has 15 characters, so 64 blanks and the zero byte bring the header to 80.
  bytes.append(headerSize - 1 - bytes.size(), ' ');
  bytes.append('\0');
  const quint32 littleCount = qToLittleEndian(count);
  bytes.append(reinterpret_cast<const char*>(&littleCount), sizeof littleCount);
  bytes.append(body);
  return bytes;
}

quint32 binaryStlTriangleCount(const QByteArray& bytes)
{
  // At least 84 bytes are needed. The stored count is returned as it stands, without comparing it
  // with the length of the data that follows.
  if (bytes.size() < headerSize + int(sizeof(quint32)))
    return 0;
  return qFromLittleEndian<quint32>(bytes.constData() + headerSize);
}

} // namespace output
