#pragma once

#include <functional>
#include <optional>
#include <string>

namespace geometry {

// Runs `work`, keeping whatever the modelling kernel or a library throws from its caller: what
// was thrown, as text; nothing when the work ran through. Free of Qt and of the kernel's headers,
// so the helper programs and the subsystems above use the one catch.
std::optional<std::string> failureOf(const std::function<void()>& work);

} // namespace geometry
