#pragma once

namespace geometry {

// GSL's default error handler aborts the process. Switch it off so that failures come back as
// status codes; safe to call any number of times, from any thread.
void switchOffGslAbort();

} // namespace geometry
