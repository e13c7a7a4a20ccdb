#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// The body of every form posted to the web service: key=value pairs joined by "&", each key and
// value encoded as application/x-www-form-urlencoded (UTF-8, a space as "+").
namespace online {

using ServiceFields = QList<QPair<QString, QString>>;

// The pairs in the order given.
QByteArray encodeServiceForm(const ServiceFields& fields);
// The pairs in ascending key order.
QByteArray encodeServiceForm(const QMap<QString, QString>& fields);

} // namespace online
