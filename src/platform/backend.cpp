#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {
Backend* active = nullptr;
bool installed = false;

// What remains after the installed backend is gone: objects destroyed later at exit
// (sound buffers in the asset tables) may still lock the audio or log; nothing happens.
class AfterExitBackend final : public Backend {
 public:
  void Present(SDL_Surface*) override {}
  void RepresentLast() override {}
  void ShowWindow() override {}
  int32_t WindowHandle() override { return 0; }
  void PumpEvents() override {}
  void Wait() override {}
  uint32_t Ticks() override { return 0; }
  void CountPoll() override {}
  void ReadKeyboard(uint8_t state[256]) override {
    for (int i = 0; i < 256; ++i) state[i] = 0;
  }
  bool StartAudio(Mixer&) override { return false; }
  void LockAudio() override {}
  void UnlockAudio() override {}
  void LogSound(const char*, const char*, int32_t) override {}
  void MessageBox(const std::string& text, const std::string& caption) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
  void ScreenChanged(const char*) override {}
  [[noreturn]] void EndProcess(int status) override { std::_Exit(status); }
};
}  // namespace

Backend::~Backend() {
  if (active == this) active = nullptr;
}

Backend& B() {
  if (!active) {
    if (installed) {
      static AfterExitBackend* afterExit = new AfterExitBackend;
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
