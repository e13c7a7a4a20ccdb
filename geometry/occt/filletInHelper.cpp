#include "geometry/occt/filletInHelper.h"

#include "geometry/occt/filletShapeEdges.h"

#include <BinTools.hxx>
#include <Standard_Failure.hxx>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <sstream>
#include <string>

namespace geometry {
namespace {

// Time left to reap a killed helper, in milliseconds; a killed process is gone at once.
constexpr int reapAfterKillMs = 5000;
// How often a waiting caller looks whether it was cancelled, in milliseconds.
constexpr int cancelPollMs = 10;
// The helper's exit code when no radius fits.
constexpr int notFilletedExitCode = 1;

HelperFillet::Outcome killed(QProcess& helper, HelperFillet::Outcome outcome)
{
  helper.kill();
  helper.waitForFinished(reapAfterKillMs);
  return outcome;
}

// Runs the helper with `arguments` on the solid and reads its answer.
HelperFillet runHelper(const QString& helperPath, const QStringList& arguments,
                       const QByteArray& binarySolid, const std::atomic_bool* cancelled,
                       int timeoutMs)
{
  HelperFillet result;
  QProcess helper;
  // The helper's own complaints go to our diagnostic output.
  helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const QDeadlineTimer deadline(timeoutMs);
  helper.start(helperPath, arguments);
  if (!helper.waitForStarted(static_cast<int>(deadline.remainingTime()))) {
    qWarning("Fillet helper %s not started: %s", qPrintable(helperPath),
             qPrintable(helper.errorString()));
    result.outcome = killed(helper, HelperFillet::Failed);
    return result;
  }
  helper.write(binarySolid);
  helper.closeWriteChannel();
  while (!helper.waitForFinished(
    static_cast<int>(std::min<qint64>(cancelPollMs, deadline.remainingTime())))) {
    if (cancelled && cancelled->load()) {
      result.outcome = killed(helper, HelperFillet::Cancelled);
      return result;
    }
    if (deadline.hasExpired() || helper.state() == QProcess::NotRunning) {
      if (deadline.hasExpired())
        qWarning("Fillet helper timed out");
      result.outcome = killed(helper, HelperFillet::Failed);
      return result;
    }
  }
  if (helper.exitStatus() != QProcess::NormalExit) {
    result.outcome = HelperFillet::Failed;
  } else if (helper.exitCode() == notFilletedExitCode) {
    result.outcome = HelperFillet::NotFitting;
  } else if (helper.exitCode() == 0) {
    try {
      result.rounded = shapeFromBinary(helper.readAllStandardOutput());
    } catch (const Standard_Failure& failure) {
      qWarning("Fillet helper answer not read: %s", failure.GetMessageString());
    }
    result.outcome = result.rounded.IsNull() ? HelperFillet::Failed : HelperFillet::Rounded;
  }
  return result;
}

QString edgeArgument(bool allEdges)
{
  return allEdges ? QStringLiteral("all") : QStringLiteral("rim");
}

} // namespace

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
  return runHelper(helperPath, { edgeArgument(allEdges) }, binaryShape(shape), nullptr, timeoutMs)
    .rounded;
}

HelperFillet filletShapeEdgesAtRadiiInHelper(const QByteArray& binarySolid, bool allEdges,
                                             int firstRadius, int radiusCount,
                                             const QString& helperPath,
                                             const std::atomic_bool* cancelled, int timeoutMs)
{
  if (binarySolid.isEmpty() || firstRadius < 0 || radiusCount < 1 ||
      firstRadius + radiusCount > filletRadiusCount)
    return HelperFillet();
  return runHelper(
    helperPath,
    { edgeArgument(allEdges), QString::number(firstRadius), QString::number(radiusCount) },
    binarySolid, cancelled, timeoutMs);
}

TopoDS_Shape filletShapeEdgesApart(const TopoDS_Shape& shape, bool allEdges)
{
  const QString helperPath = filletHelperPath();
  return helperPath.isEmpty() ? filletShapeEdges(shape, allEdges)
                              : filletShapeEdgesInHelper(shape, allEdges, helperPath);
}

} // namespace geometry
