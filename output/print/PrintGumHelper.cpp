/*
 * Sends gum pieces to a helper process one by one and sorts each reply into three outcomes: a
 * geode, a null geode for rows that span no surface, or nullopt, which leaves the piece to the
 * caller. build() handles cancelling and counting around buildInHelper(), and the destructor reads
 * those counts.
 */
#include "output/print/PrintGumHelper.h"

#include "geometry/gum/printGumMessages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include <string>

namespace {

// The helper's codes for a built piece, for rows that span no surface and for a kernel failure.
constexpr std::size_t builtCode = 0;
constexpr std::size_t noPieceCode = 1;
constexpr std::size_t failedCode = 2;

} // namespace

QString printGumHelperPath()
{
  // Without an application object there is no application directory, and the name would be looked
  // up in the working directory.
  if (!QCoreApplication::instance())
    return QString();
  const QString path =
    QDir(QCoreApplication::applicationDirPath()).filePath(printGumHelperFileName);
  return QFileInfo(path).isExecutable() ? path : QString();
}

PrintGumHelper::PrintGumHelper(const QString& helperPath, const std::atomic_bool* cancelled)
  : m_helper("Print gum helper", helperPath, QStringList())
  , m_cancelled(cancelled)
{
}

PrintGumHelper::~PrintGumHelper()
{
  if (m_built == 0 && m_notBuilt > 0)
    qWarning("Print gum helper built none of its %d pieces; the program built them", m_notBuilt);
}

std::optional<osg::ref_ptr<osg::Geode>> PrintGumHelper::build(
  const geometry::BoundaryList& boundaries, const std::vector<osg::Vec4f>& cuts, int timeoutMs)
{
  const auto cancelled = [this] { return m_cancelled && m_cancelled->load(); };
  if (cancelled())
    return std::nullopt;
  std::optional<osg::ref_ptr<osg::Geode>> piece = buildInHelper(boundaries, cuts, timeoutMs);
  // Cancelling can happen during the exchange, so it is tested again: a piece given up that way
  // counts neither as built nor as failed. A null geode counts as built, because the optional
  // holds a value.
  if (!cancelled())
    ++(piece ? m_built : m_notBuilt);
  return piece;
}

std::optional<osg::ref_ptr<osg::Geode>> PrintGumHelper::buildInHelper(
  const geometry::BoundaryList& boundaries, const std::vector<osg::Vec4f>& cuts, int timeoutMs)
{
  if (!isRunning())
    return std::nullopt;
  const std::string request = geometry::gumPieceRequest(boundaries, cuts);
  // The first line gives the payload size, so 1200 bytes go out as "piece 1200", a newline and
  // then the bytes.
  if (m_helper.exchange("piece " + std::to_string(request.size()) + '\n' + request, m_cancelled,
                        QDeadlineTimer(timeoutMs)) !=
      platform::HelperClient::Exchange::Answered)
    return std::nullopt;
  const std::size_t code = m_helper.answerCode();
  const std::string_view bytes = m_helper.answerBytes();
  if (code == noPieceCode && bytes.empty())
    return osg::ref_ptr<osg::Geode>();
  // A kernel failure concerns this piece alone, so the helper keeps running for the next.
  if (code == failedCode && bytes.empty())
    return std::nullopt;
  // An unknown code, or a no-piece or failure code that comes with bytes, gives null here and ends
  // the helper like an unreadable mesh.
  osg::ref_ptr<osg::Geode> piece =
    code == builtCode ? geometry::readGumPieceMesh(std::string(bytes)) : nullptr;
  if (!piece) {
    qWarning("Print gum helper answer not read");
    m_helper.end();
    return std::nullopt;
  }
  return piece;
}
