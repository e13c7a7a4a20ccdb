/*
 * Chooses where a solid is filleted: in a helper program beside the executable, or in this process
 * when that program is absent. The shape-based call serialises its solid and passes through the
 * radius-run call, which does the work with a `SolidHelper`.
 */
#include "geometry/occt/filletInHelper.h"

#include "geometry/occt/binaryShape.h"
#include "geometry/occt/filletShapeEdges.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace geometry {

QString filletHelperPath()
{
  // The application directory is only known once the application object exists.
  if (!QCoreApplication::instance())
    return QString();
  const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(filletHelperFileName);
  return QFileInfo(path).isExecutable() ? path : QString();
}

TopoDS_Shape filletShapeEdgesInHelper(const TopoDS_Shape& shape, bool allEdges,
                                      const QString& helperPath, int timeoutMs)
{
  if (shape.IsNull())
    return TopoDS_Shape();
  // Index 0 with the full count covers all radii. Only the solid is kept, so the reason for a null
  // result is lost here.
  return filletShapeEdgesAtRadiiInHelper(binaryShape(shape), allEdges, 0, filletRadiusCount,
                                         helperPath, nullptr, timeoutMs)
    .solid;
}

HelperSolid filletShapeEdgesAtRadiiInHelper(const QByteArray& binarySolid, bool allEdges,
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
  // The choice rests on the path alone: a helper that fails gives the null shape, with no second
  // try in this process.
  return helperPath.isEmpty() ? filletShapeEdges(shape, allEdges)
                              : filletShapeEdgesInHelper(shape, allEdges, helperPath);
}

} // namespace geometry
