// The sanitizers' run-time options of an instrumented build; the environment's
// ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS still override them.

extern "C" {

const char* __ubsan_default_options()
{
  return "print_stacktrace=1:halt_on_error=1";
}

const char* __lsan_default_options()
{
  return "print_suppressions=0";
}

// Allocations that libraries we call keep until the process ends. Only third-party frames belong
// here: a leak that passes through a function of ours is ours to fix. An object of ours that
// leaks is reported at our own frame, whatever the Qt parts it holds are suppressed as.
const char* __lsan_default_suppressions()
{
  return
    // font caches
    "leak:libfontconfig.so\n"
    // the session bus connection
    "leak:libdbus-1.so\n"
    // the offscreen platform never deletes its screen, which holds these
    "leak:libqoffscreen.so\n"
    "leak:QScreen::QScreen\n"
    "leak:QPlatformScreen::QPlatformScreen\n"
    "leak:QWindowSystemInterface::handleScreenAdded\n"
    "leak:QObject::QObject\n"
    "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n";
}
}
