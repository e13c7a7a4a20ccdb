#include "geometry/occt/filletInHelper.h"

#include "geometry/occt/SolidHelper.h"
#include "geometry/occt/filletShapeEdges.h"

#include <BinTools.hxx>
#include <Standard_Failure.hxx>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sstream>
#include <string>

namespace geometry {

QString filletHelperPath()
{
  if (!QCoreApplication::instance())
    return QString();
  const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(filletHelperFileName);
  return QFileInfo(path).isExecutable() ? path : QString();
}

QByteArray binaryShape(const TopoDS_Shape& shape)
{
  std::ostringstream stream;
  BinTools::Write(shape, stream);
  const std::string bytes = stream.str();
  return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
}

TopoDS_Shape shapeFromBinary(const QByteArray& bytes)
{
  std::istringstream stream(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  TopoDS_Shape shape;
  BinTools::Read(shape, stream);
  return shape;
}

TopoDS_Shape filletShapeEdgesInHelper(const TopoDS_Shape& shape, bool allEdges,
                                      const QString& helperPath, int timeoutMs)
{
  if (shape.IsNull())
    return TopoDS_Shape();
  return filletShapeEdgesAtRadiiInHelper(binaryShape(shape), allEdges, 0, filletRadiusCount,
                                         helperPath, nullptr, timeoutMs)
    .rounded;
}

HelperFillet filletShapeEdgesAtRadiiInHelper(const QByteArray& binarySolid, bool allEdges,
                                             int firstRadius, int radiusCount,
                                             const QString& helperPath,
                                             const std::atomic_bool* cancelled, int timeoutMs)
{
  SolidHelper helper(helperPath);
  return helper.round(binarySolid, allEdges, firstRadius, radiusCount, cancelled, timeoutMs);
}

TopoDS_Shape filletShapeEdgesApart(const TopoDS_Shape& shape, bool allEdges)
{
  const QString helperPath = filletHelperPath();
  return helperPath.isEmpty() ? filletShapeEdges(shape, allEdges)
                              : filletShapeEdgesInHelper(shape, allEdges, helperPath);
}

} // namespace geometry
