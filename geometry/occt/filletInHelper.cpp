#include "geometry/occt/filletInHelper.h"

#include "geometry/occt/filletShapeEdges.h"

#include <BinTools.hxx>
#include <TopoDS_Shape.hxx>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <sstream>
#include <string>

namespace geometry {
namespace {

// Time left to reap a killed helper, in milliseconds; a killed process is gone at once.
constexpr int reapAfterKillMs = 5000;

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

} // namespace

QString filletHelperPath()
{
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
  QProcess helper;
  // The helper's own complaints go to our diagnostic output.
  helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const QDeadlineTimer deadline(timeoutMs);
  helper.start(helperPath, { allEdges ? QStringLiteral("all") : QStringLiteral("rim") });
  if (!helper.waitForStarted(deadline.remainingTime())) {
    qWarning("Fillet helper %s not started: %s", qPrintable(helperPath),
             qPrintable(helper.errorString()));
    helper.kill();
    helper.waitForFinished(reapAfterKillMs);
    return TopoDS_Shape();
  }
  helper.write(binaryShape(shape));
  helper.closeWriteChannel();
  if (!helper.waitForFinished(deadline.remainingTime())) {
    qWarning("Fillet helper timed out");
    helper.kill();
    helper.waitForFinished(reapAfterKillMs);
    return TopoDS_Shape();
  }
  if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0)
    return TopoDS_Shape();
  try {
    return shapeFromBinary(helper.readAllStandardOutput());
  } catch (const Standard_Failure& failure) {
    qWarning("Fillet helper answer not read: %s", failure.GetMessageString());
    return TopoDS_Shape();
  }
}

TopoDS_Shape filletShapeEdgesApart(const TopoDS_Shape& shape, bool allEdges)
{
  const QString helperPath = filletHelperPath();
  return helperPath.isEmpty() ? filletShapeEdges(shape, allEdges)
                              : filletShapeEdgesInHelper(shape, allEdges, helperPath);
}

} // namespace geometry
