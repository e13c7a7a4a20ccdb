#pragma once

#include <QByteArray>
#include <QString>

// The two look-ups that come before and after a download of code: the length the server
// announces, and the file's detached signature. Both wait in a local event loop.
namespace online {

// The "Content-Length" a HEAD request for `url` announces; 0 when the header is missing, is not a
// positive number, or the request fails.
qint64 announcedLength(const QString& url);

// The signature published beside the file at `fileUrl` (its address followed by ".sig"); empty
// when it cannot be fetched. Anything longer than a signature is refused unread.
QByteArray fetchSignature(const QString& fileUrl);

} // namespace online
