#include "resources/registerResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares the bundle's initialiser in the enclosing scope, which must not be a
// namespace.
static void initBundle()
{
  Q_INIT_RESOURCE(sorvane);
  Q_INIT_RESOURCE(translations);
}

namespace resources {

void registerResources()
{
  static const bool registered = [] {
    initBundle();
    return true;
  }();
  Q_UNUSED(registered);
}

} // namespace resources
