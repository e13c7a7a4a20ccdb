// The sanitizers' run-time options of an instrumented build; the environment's
// ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS still override them.

extern "C" {

const char* __ubsan_default_options()
{
  return "print_stacktrace=1:halt_on_error=1";
}

// Allocations that libraries we call keep until the process ends (font and GL driver caches,
// Qt's per-thread data, the dynamic loader). Only third-party frames belong here: a leak that
// passes through a function of ours is ours to fix.
const char* __lsan_default_suppressions()
{
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n";
}
}
