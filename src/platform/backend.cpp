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
  // Frees are announced only to the installed backend, so the one that steps aside keeps
  // its own copy of the frame it shows rather than a surface that may go while it is away.
  if (active && active != backend) active->KeepShownFrame();
  active = backend;
  installed = installed || backend != nullptr;
}

}  // namespace plat
