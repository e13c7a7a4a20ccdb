/*
 * Returns the product's name and version as fixed texts.
 */
#include "dialogs/productIdentity.h"

namespace dialogs {

QString productName()
{
  return QStringLiteral("Sorvane System 口腔模拟软件");
}

QString productVersion()
{
  return QStringLiteral("2.8.0");
}

} // namespace dialogs
