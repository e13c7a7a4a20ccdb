#pragma once

#include <QFile>
#include "online/webService.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTextDecoder;

// Fetches one file of the web service by GET and streams it into a private temporary folder
// (mode 0700, new for every download, removed with this object). The service writes "xml" and
// "html" files in GBK; those are stored as UTF-8. `DownloadFinished` follows every download,
// failed ones included, always from the event loop; readers check `failed()` first, so none acts
// on a partial file. A download beyond its bounds is aborted and fails; a failed download leaves
// no file behind. A reader releases it with deleteLater(), and binds the reply's own signals
// queued: nothing may free the reply while it is still inside one of them.
class HttpDownLoad : public QObject
{
  Q_OBJECT

public:
  HttpDownLoad(const QString& url, const QString& fileName, const online::ReplyBounds& bounds,
               QObject* parent);
  ~HttpDownLoad() override;

  // The GET; callers bind its progress and error signals, queued. Valid until this object goes.
  QNetworkReply* reply() const { return m_reply; }
  const QString& filePath() const { return m_filePath; }
  // The transfer broke off, the server answered with an error status, or the file could not be
  // written: what lies at filePath() is not the whole file.
  bool failed() const { return m_failed; }
  // Leaves the file and its folder in place when this object goes: a program started from it
  // may still need it.
  void keepFile() { m_folder.setAutoRemove(false); }

signals:
  void DownloadFinished(const QString& file);

private slots:
  void ReplyNewDataArrived();
  void ReplyFinished();

private:
  void write(const QByteArray& bytes);

  QNetworkAccessManager* m_manager = nullptr;
  QNetworkReply* m_reply = nullptr;
  QTemporaryDir m_folder;
  QFile m_file;
  QString m_filePath;
  std::unique_ptr<QTextDecoder> m_gbkDecoder;
  qint64 m_maxBytes = 0;
  qint64 m_received = 0;
  bool m_failed = false;
};

namespace online {

// Whether a downloaded file of this name is GBK text to store as UTF-8: the suffix after the
// last "." is exactly "xml" or "html".
bool isGbkTextFile(const QString& fileName);

} // namespace online
