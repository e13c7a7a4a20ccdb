/*
 * Runs work through `failureOf` and turns whatever it throws into a logged warning and a false
 * result.
 */
#include "geometry/occt/runGuarded.h"

#include "geometry/occt/failureOf.h"

#include <QtGlobal>

namespace geometry {

bool runGuarded(const QString& what, const std::function<void()>& work)
{
  const std::optional<std::string> failure = failureOf(work);
  if (failure)
    qWarning("%s failed: %s", qUtf8Printable(what), failure->c_str());
  return !failure;
}

} // namespace geometry
