#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {
Backend* active = nullptr;
}

Backend& B() {
  if (!active) {
    // A programming error of the executable, not of the game: nothing can be reported through a backend.
    std::fputs("Varnel: no platform backend installed\n", stderr);
    std::abort();
  }
  return *active;
}

void InstallBackend(Backend* backend) { active = backend; }

}  // namespace plat
