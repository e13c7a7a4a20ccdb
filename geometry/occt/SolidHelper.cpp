/*
 * Turns requests for solids into messages to a helper process, and its answers back into shapes.
 * Both round and makeWirePrism check their input, put a text line with sizes before the raw shape
 * bytes and pass the whole to exchange. That leaves the transfer to m_helper, then judges the
 * answer by its code and bytes. An answer that is neither a readable shape nor a plain refusal
 * ends the helper.
 */
#include "geometry/occt/SolidHelper.h"

#include "geometry/occt/binaryShape.h"
#include "geometry/occt/filletShapeEdges.h"
#include "geometry/occt/runGuarded.h"

#include <QDeadlineTimer>

namespace geometry {
namespace {

// The helper's codes for a solid made and for none.
constexpr int madeCode = 0;
constexpr int noSolidCode = 1;

HelperSolid::Outcome outcomeOf(platform::HelperClient::Exchange failure)
{
  // Meant for exchanges that were not Answered: whatever is not a cancel becomes Failed.
  return failure == platform::HelperClient::Exchange::Cancelled ? HelperSolid::Cancelled
                                                                : HelperSolid::Failed;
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

HelperSolid SolidHelper::round(const QByteArray& binarySolid, bool allEdges, int firstRadius,
                               int radiusCount, const std::atomic_bool* cancelled, int timeoutMs)
{
  // Input refused here gives the default outcome, Failed, without touching the helper, which can
  // still take the next request.
  if (!isRunning() || binarySolid.isEmpty() || firstRadius < 0 || radiusCount < 1 ||
      firstRadius + radiusCount > filletRadiusCount)
    return HelperSolid();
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
  const HelperSolid made = exchange(request, nullptr, timeoutMs);
  switch (made.outcome) {
    case HelperSolid::Made:
      return made.solid;
    case HelperSolid::NoSolid:
      return TopoDS_Shape();
    default:
      return std::nullopt;
  }
}

HelperSolid SolidHelper::exchange(const QByteArray& request, const std::atomic_bool* cancelled,
                                  int timeoutMs)
{
  HelperSolid result;
  const platform::HelperClient::Exchange exchanged = m_helper.exchange(
    std::string_view(request.constData(), static_cast<std::size_t>(request.size())), cancelled,
    QDeadlineTimer(timeoutMs));
  if (exchanged != platform::HelperClient::Exchange::Answered) {
    result.outcome = outcomeOf(exchanged);
    return result;
  }
  const std::string_view bytes = m_helper.answerBytes();
  // A refusal counts only without bytes; code 1 with bytes goes on to the null check below and
  // fails.
  if (m_helper.answerCode() == noSolidCode && bytes.empty()) {
    result.outcome = HelperSolid::NoSolid;
    return result;
  }
  if (m_helper.answerCode() == madeCode) {
    // The bytes are not copied, so they must stay in place in m_helper until the read is done.
    // Whether the read succeeded shows in result.solid, which stays null unless it was assigned.
    runGuarded(QStringLiteral("Reading the fillet helper's answer"), [&] {
      result.solid =
        shapeFromBinary(QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size())));
    });
  }
  if (result.solid.IsNull()) {
    // An answer did come, so the helper has to be ended here: SolidHelperPool keeps one that still
    // runs.
    m_helper.end();
    result.outcome = HelperSolid::Failed;
    return result;
  }
  result.outcome = HelperSolid::Made;
  return result;
}

} // namespace geometry
