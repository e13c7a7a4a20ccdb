#pragma once

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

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

// A POST request for a form body: form content type, no redirects followed, the time-out.
QNetworkRequest formRequest(const QUrl& url);
// A GET request with the same policy.
QNetworkRequest getRequest(const QUrl& url);

} // namespace online
