#include "inputlib/library_backend.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/backend.h"
#include "platform/input/input_keymap.h"
#include "platform/null_backend.h"

namespace brask {

namespace {

class LibraryBackend final : public plat::NullBackend {
 public:
  // Only the client's own thread may pump, and only when it runs SDL's video.
  void PumpEvents() override {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_PumpEvents();
  }
  void Wait() override {
    PumpEvents();
    SDL_Delay(1);
  }
  uint32_t Ticks() override { return SDL_GetTicks(); }
  // Pumped first, so that each reading sees the keys as they are now.
  void ReadKeyboard(uint8_t state[256]) override {
    PumpEvents();
    int numKeys = 0;
    const Uint8* keys = SDL_GetKeyboardState(&numKeys);
    if (!keys) {
      std::memset(state, 0, 256);
      return;
    }
    plat::KeyboardStateFromSdl(keys, numKeys, state);
  }
  // Nothing in the library ends its client's process; reaching this is a fault of the library.
  [[noreturn]] void EndProcess(int status) override {
    std::fprintf(stderr, "BRASK_DLL: asked to end the process (%d)\n", status);
    std::abort();
  }
};

}  // namespace

void InstallLibraryBackend() {
  static LibraryBackend backend;
  static std::once_flag once;
  std::call_once(once, [] { plat::InstallBackend(&backend); });
}

}  // namespace brask
