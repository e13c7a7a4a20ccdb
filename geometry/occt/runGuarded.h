#pragma once

#include <Standard_Failure.hxx>

#include <QString>
#include <QtGlobal>

#include <exception>
#include <optional>

namespace geometry {

// Runs `work`, keeping whatever the modelling kernel or a library throws from its caller: what
// was thrown, as text; nothing when the work ran through.
template<typename Work>
std::optional<QString> failureOf(Work&& work)
{
  try {
    work();
    return std::nullopt;
  } catch (const Standard_Failure& failure) {
    return QString::fromUtf8(failure.GetMessageString());
  } catch (const std::exception& failure) {
    return QString::fromUtf8(failure.what());
  } catch (...) {
    return QStringLiteral("unknown failure");
  }
}

// Runs `work` at a boundary that nothing thrown may pass (the event loop, a worker thread's top,
// one piece of many): a failure is logged as "`what` failed: ..." and false returned.
template<typename Work>
bool runGuarded(const QString& what, Work&& work)
{
  const std::optional<QString> failure = failureOf(work);
  if (failure)
    qWarning("%s failed: %s", qUtf8Printable(what), qUtf8Printable(*failure));
  return !failure;
}

} // namespace geometry
