/*
 * The handler is process-wide, so one call serves all threads; later calls do nothing.
 */
#include "geometry/gslErrorHandling.h"

#include <gsl/gsl_errno.h>

#include <mutex>

namespace geometry {

void switchOffGslAbort()
{
  static std::once_flag once;
  std::call_once(once, [] { gsl_set_error_handler_off(); });
}

} // namespace geometry
