#include "online/updateVersions.h"

#include "geometry/readXmlKeyValues.h"

#include <QFile>
#include <QVersionNumber>

namespace online {

namespace {

// The version with its dots left out, as a 32-bit number; 0 when it is not one.
qint64 dotlessNumber(QString version)
{
  return version.remove(QLatin1Char('.')).toInt();
}

// A manifest is a flat list: "file" elements right under "filelist", nothing deeper.
constexpr geometry::XmlLimits manifestLimits = { 2, 2 * 1024 * 1024 };

qint64 floorTenth(qint64 value)
{
  return value >= 0 ? value / 10 : -((-value + 9) / 10);
}

} // namespace

VersionList readVersionList(QIODevice* device)
{
  VersionList list;
  geometry::readXmlKeyValues(device, &list,
                             { QStringLiteral("filelist"), QStringLiteral("file"),
                               QStringLiteral("name"), QStringLiteral("version") },
                             manifestLimits);
  return list;
}

VersionList installedVersions()
{
  QFile manifest(QStringLiteral(":/Version.xml"));
  if (!manifest.open(QIODevice::ReadOnly))
    return {};
  return readVersionList(&manifest);
}

VersionComparison compareVersionLists(const VersionList& installed, const VersionList& server)
{
  VersionComparison result;
  for (auto local = installed.cbegin(); local != installed.cend(); ++local) {
    const auto offered = server.constFind(local.key());
    if (offered == server.cend())
      continue;
    // Compared as versions, so that 2.8 is newer than 2.7.9 and never the other way round.
    if (QVersionNumber::fromString(offered.value()).normalized() <=
        QVersionNumber::fromString(local.value()).normalized())
      continue;
    result.update = true;
    if (floorTenth(dotlessNumber(offered.value())) - floorTenth(dotlessNumber(local.value())) > 1)
      result.fullUpdate = true;
  }
  return result;
}

} // namespace online
