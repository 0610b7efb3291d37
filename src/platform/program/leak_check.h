// The leak check of a sanitizer build for processes that end with _Exit, which skips
// the check the sanitizer runs at a normal exit. Run while everything the program
// keeps to its end is still reachable, so only memory nothing points to is reported.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VARNEL_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNEL_LEAK_CHECK 1
#endif
#endif

#ifdef VARNEL_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace plat {
// Reports leaks and fails the process (LeakSanitizer's exit code) when there are any; nothing in a plain build.
inline void CheckLeaksBeforeExit() {
#ifdef VARNEL_LEAK_CHECK
  __lsan_do_leak_check();
#endif
}
}  // namespace plat
