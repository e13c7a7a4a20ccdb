#include "online/updateVersions.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The service's update manifest from untrusted bytes: reading must end, in bounded depth, and
// whatever it yields must compare without fault against an installed list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  QBuffer device(&bytes);
  if (!device.open(QIODevice::ReadOnly))
    std::abort();
  const online::VersionList offered = online::readVersionList(&device);
  if (device.isOpen())
    std::abort();
  const online::VersionList installed = { { QStringLiteral("sorvane"), QStringLiteral("2.8.0") } };
  online::compareVersionLists(installed, offered);
  return 0;
}
