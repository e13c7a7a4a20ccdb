#include "online/HttpDownLoad.h"

#include "online/webService.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTextCodec>

namespace {

constexpr qint64 readAheadBytes = 256 * 1024;

} // namespace

namespace online {

bool isGbkTextFile(const QString& fileName)
{
  const QString suffix = fileName.mid(fileName.lastIndexOf(QLatin1Char('.')) + 1);
  return fileName.contains(QLatin1Char('.')) &&
         (suffix == QLatin1String("xml") || suffix == QLatin1String("html"));
}

} // namespace online

HttpDownLoad::HttpDownLoad(const QString& url, const QString& fileName,
                           const online::ReplyBounds& bounds, QObject* parent)
  : QObject(parent)
  , m_manager(new QNetworkAccessManager(this))
  , m_filePath(m_folder.filePath(fileName))
  , m_maxBytes(bounds.maxBytes)
{
  if (online::isGbkTextFile(fileName))
    m_gbkDecoder.reset(QTextCodec::codecForName("GBK")->makeDecoder());
  m_file.setFileName(m_filePath);
  // The folder is new, so nothing of an earlier download can be appended to.
  m_failed = !m_folder.isValid() || QFileInfo(fileName).fileName() != fileName ||
             !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);

  m_reply = m_manager->get(online::getRequest(QUrl(url)));
  // Every arrival goes to the file at once: the reply need not hold more than a little ahead,
  // so a fast endless body cannot pile up in memory before its abort takes effect.
  m_reply->setReadBufferSize(readAheadBytes);
  online::boundReply(m_reply, bounds);
  connect(m_reply, &QNetworkReply::readyRead, this, &HttpDownLoad::ReplyNewDataArrived);
  connect(m_reply, &QNetworkReply::finished, this, &HttpDownLoad::ReplyFinished);
}

HttpDownLoad::~HttpDownLoad() = default;

void HttpDownLoad::ReplyNewDataArrived()
{
  const QByteArray bytes = m_reply->readAll();
  // What arrives beyond the bounds before the abort takes effect is not stored.
  m_received += bytes.size();
  if (m_received > m_maxBytes)
    m_failed = true;
  if (!m_file.isOpen() || m_failed)
    return;
  // The decoder keeps a character split between two arrivals until its second byte comes.
  write(m_gbkDecoder ? m_gbkDecoder->toUnicode(bytes).toUtf8() : bytes);
}

void HttpDownLoad::write(const QByteArray& bytes)
{
  if (m_file.write(bytes) != bytes.size() || !m_file.flush())
    m_failed = true;
}

void HttpDownLoad::ReplyFinished()
{
  if (m_reply->bytesAvailable() > 0)
    ReplyNewDataArrived();
  const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (m_reply->error() != QNetworkReply::NoError || status < 200 || status > 299 ||
      (m_gbkDecoder && m_gbkDecoder->needsMoreData()))
    m_failed = true;
  // Only a file this download opened is ours to remove.
  if (m_file.isOpen() && m_failed)
    m_file.remove();
  m_file.close();
  // Told from the event loop, never inside the reply's own signal: a reader may release this
  // download, and with it the reply, while an abort is still running on the reply.
  QMetaObject::invokeMethod(
    this, [this] { emit DownloadFinished(m_filePath); }, Qt::QueuedConnection);
}
