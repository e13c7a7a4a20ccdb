#include "geometry/occt/SolidHelper.h"

#include "geometry/occt/filletShapeEdges.h"

#include <Standard_Failure.hxx>

#include <QDeadlineTimer>
#include <QtGlobal>

namespace geometry {
namespace {

// The helper's codes for a rounded solid and for no radius fitting.
constexpr int roundedCode = 0;
constexpr int notFittingCode = 1;

HelperFillet::Outcome outcomeOf(platform::HelperClient::Exchange failure)
{
  return failure == platform::HelperClient::Exchange::Cancelled ? HelperFillet::Cancelled
                                                              : HelperFillet::Failed;
}

} // namespace

SolidHelper::SolidHelper(const QString& helperPath)
  : m_helper("Fillet helper", helperPath, QStringList())
{
}

SolidHelper::~SolidHelper() = default;

bool SolidHelper::isRunning() const
{
  return m_helper.isRunning();
}

bool SolidHelper::isAlive()
{
  return m_helper.isAlive();
}

HelperFillet SolidHelper::round(const QByteArray& binarySolid, bool allEdges,
                                        int firstRadius, int radiusCount,
                                        const std::atomic_bool* cancelled, int timeoutMs)
{
  if (!isRunning() || binarySolid.isEmpty() || firstRadius < 0 || radiusCount < 1 ||
      firstRadius + radiusCount > filletRadiusCount)
    return HelperFillet();
  const QByteArray request = QByteArray(allEdges ? "all " : "rim ") +
                             QByteArray::number(firstRadius) + ' ' +
                             QByteArray::number(radiusCount) + ' ' +
                             QByteArray::number(binarySolid.size()) + '\n' + binarySolid;
  return exchange(request, cancelled, timeoutMs);
}

std::optional<TopoDS_Shape> SolidHelper::makeWirePrism(const QByteArray& binaryFace,
                                                               const QByteArray& binaryWire,
                                                               double height, int timeoutMs)
{
  if (!isRunning() || binaryFace.isEmpty() || binaryWire.isEmpty())
    return std::nullopt;
  // Seventeen digits read back as the very same double.
  const QByteArray request = "prism " + QByteArray::number(height, 'g', 17) + ' ' +
                             QByteArray::number(binaryFace.size()) + ' ' +
                             QByteArray::number(binaryWire.size()) + '\n' + binaryFace + binaryWire;
  const HelperFillet made = exchange(request, nullptr, timeoutMs);
  switch (made.outcome) {
    case HelperFillet::Rounded:
      return made.rounded;
    case HelperFillet::NotFitting:
      return TopoDS_Shape();
    default:
      return std::nullopt;
  }
}

HelperFillet SolidHelper::exchange(const QByteArray& request,
                                           const std::atomic_bool* cancelled, int timeoutMs)
{
  HelperFillet result;
  const platform::HelperClient::Exchange exchanged = m_helper.exchange(
    std::string_view(request.constData(), static_cast<std::size_t>(request.size())), cancelled,
    QDeadlineTimer(timeoutMs));
  if (exchanged != platform::HelperClient::Exchange::Answered) {
    result.outcome = outcomeOf(exchanged);
    return result;
  }
  const std::string_view bytes = m_helper.answerBytes();
  if (m_helper.answerCode() == notFittingCode && bytes.empty()) {
    result.outcome = HelperFillet::NotFitting;
    return result;
  }
  if (m_helper.answerCode() == roundedCode) {
    try {
      result.rounded =
        shapeFromBinary(QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size())));
    } catch (const Standard_Failure& failure) {
      qWarning("Fillet helper answer not read: %s", failure.GetMessageString());
    }
  }
  if (result.rounded.IsNull()) {
    m_helper.end();
    result.outcome = HelperFillet::Failed;
    return result;
  }
  result.outcome = HelperFillet::Rounded;
  return result;
}

} // namespace geometry
