#pragma once

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

class QNetworkReply;

// Where the vendor's web service lives and how every request to it is made.
namespace online {

// The service base address: the setting "serviceBaseUrl" when it is non-empty, otherwise the
// address the build was configured with. Absolute, http or https, ending in "/".
QString serviceBaseUrl();

// The directory script that maps a service keyword to the script serving it.
QUrl directoryScriptUrl();

// The full address of a relative path the service answered, or an empty text when the path is
// empty or the joined address would leave the base's scheme, host or port.
QString serviceAddress(const QString& base, const QString& relativePath);

// Every request fails once this long passes without data moving. 30 s unless changed; tests
// shorten it to exercise a server that never answers.
int transferTimeoutMs();
void setTransferTimeoutMs(int milliseconds);

// Every request also ends once this long passed in all, however slowly data keeps arriving.
// 60 s unless changed; tests shorten it to exercise a server that drips.
int requestDeadlineMs();
void setRequestDeadlineMs(int milliseconds);

// How much a reply may bring and how long it may take in all.
struct ReplyBounds
{
  qint64 maxBytes = 0;
  int deadlineMs = 0;
};

// Directory look-ups, file addresses, login and report answers: a few KB.
ReplyBounds answerBounds();
// The update manifest.
ReplyBounds manifestBounds();
// The update notes and the update history, shown as rich text.
ReplyBounds pageBounds();
// A package or installer of the announced length, which may take longer in proportion.
ReplyBounds packageBounds(qint64 announcedLength);

// Aborts `reply` from the event loop once it brought or announced more than the bounds allow,
// or once their deadline passed; it then fails with QNetworkReply::OperationCanceledError.
void boundReply(QNetworkReply* reply, const ReplyBounds& bounds);
// Whether a bounded reply brought or announced more than its bounds allow. A fast reply can
// finish before its abort takes effect: readers check this besides its error.
bool passedBounds(const QNetworkReply* reply);

// A POST request for a form body: form content type, no redirects followed, the time-out.
QNetworkRequest formRequest(const QUrl& url);
// A GET request with the same policy.
QNetworkRequest getRequest(const QUrl& url);

} // namespace online
