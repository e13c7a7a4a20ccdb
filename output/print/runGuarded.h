#pragma once

#include <Standard_Failure.hxx>

#include <QDebug>

#include <exception>

namespace output {

// Runs `work`, keeping whatever the kernel or a library throws from its caller (the event loop
// or a worker thread's top): the failure is logged under `what` and false returned.
template <typename Work>
bool runGuarded(const char* what, Work&& work)
{
  try {
    work();
    return true;
  } catch (const Standard_Failure& failure) {
    qWarning() << what << "failed:" << failure.GetMessageString();
  } catch (const std::exception& failure) {
    qWarning() << what << "failed:" << failure.what();
  } catch (...) {
    qWarning() << what << "failed";
  }
  return false;
}

} // namespace output
