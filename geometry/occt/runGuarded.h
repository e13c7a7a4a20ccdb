#pragma once

#include <QString>

#include <functional>

namespace geometry {

// Runs `work` at a boundary that nothing thrown may pass (the event loop, a worker thread's top,
// one piece of many): a failure (`failureOf`) is logged as "`what` failed: ..." and false
// returned.
bool runGuarded(const QString& what, const std::function<void()>& work);

// The same for work that gives a value: what `work` returns, or `fallback` on a failure.
template<typename Value, typename Work>
Value runGuarded(const QString& what, Value fallback, Work&& work)
{
  runGuarded(what, [&] { fallback = work(); });
  return fallback;
}

} // namespace geometry
