#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/null_backend.h"

namespace plat {

namespace {
Backend* active = nullptr;
bool installed = false;
}  // namespace

Backend::~Backend() {
  if (active == this) active = nullptr;
}

Backend& B() {
  if (!active) {
    if (installed) {
      // What remains after the installed backend is gone: objects destroyed later at exit
      // (sound buffers in the asset tables) may still lock the audio or log; nothing happens.
      static NullBackend* afterExit = new NullBackend;
      return *afterExit;
    }
    // A programming error of the executable, not of the game: nothing can be reported through a backend.
    std::fputs("Varnel: no platform backend installed\n", stderr);
    std::abort();
  }
  return *active;
}

void InstallBackend(Backend* backend) {
  active = backend;
  installed = installed || backend != nullptr;
}

}  // namespace plat
