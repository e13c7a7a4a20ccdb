#include "geometry/occt/failureOf.h"

#include <Standard_Failure.hxx>

#include <exception>

namespace geometry {

std::optional<std::string> failureOf(const std::function<void()>& work)
{
  try {
    work();
    return std::nullopt;
  } catch (const Standard_Failure& failure) {
    // Copied into a string because the message belongs to the exception, which ends with this
    // handler. An empty message still counts as a failure.
    return std::string(failure.GetMessageString());
  } catch (const std::exception& failure) {
    return std::string(failure.what());
  } catch (...) {
    return std::string("unknown failure");
  }
}

} // namespace geometry
