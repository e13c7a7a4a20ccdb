#pragma once

#include "geometry/PolyMesh.h"

#include <QByteArray>
#include <QString>

namespace output {

// The bytes of a little-endian binary STL file of the mesh: an 80-byte header ("binary stl
// file", blanks, one zero byte), the triangle count and 50 bytes per triangle (unit normal by
// the right-hand rule over the corner order, three corners, attribute 0). Faces of more than
// three corners are split into fans. A triangle with a non-finite corner or without area (its
// normal cannot be formed in single precision) is left out, so every written normal is a unit
// vector. Deleted faces are skipped.
QByteArray binaryStlBytes(const PolyMesh& mesh);

// The triangle count stored in binary STL bytes; 0 when they are too short to hold one.
quint32 binaryStlTriangleCount(const QByteArray& bytes);

} // namespace output
