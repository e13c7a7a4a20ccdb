/*
 * Converts shapes to the kernel's binary form and back through string streams in memory.
 */
#include "geometry/occt/binaryShape.h"

#include <BinTools.hxx>

#include <sstream>
#include <string>

namespace geometry {

QByteArray binaryShape(const TopoDS_Shape& shape)
{
  std::ostringstream stream;
  BinTools::Write(shape, stream);
  const std::string bytes = stream.str();
  // The size goes along because the bytes may contain zeros, which must not end the array early.
  return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
}

TopoDS_Shape shapeFromBinary(const QByteArray& bytes)
{
  std::istringstream stream(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  TopoDS_Shape shape;
  BinTools::Read(shape, stream);
  return shape;
}

} // namespace geometry
