// The script tool's backend: no window, no sound; a message box becomes a line on
// standard error, so the cipher class's messages reach whoever runs the tool.
#include "console_backend.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"

namespace {

class ConsoleBackend final : public plat::Backend {
 public:
  void Present(SDL_Surface*) override {}
  void RepresentLast() override {}
  void ShowWindow() override {}
  int32_t WindowHandle() override { return 0; }
  void PumpEvents() override {}
  void Wait() override {}
  uint32_t Ticks() override {
    auto since = std::chrono::steady_clock::now() - start_;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
  }
  void CountPoll() override {}
  void ReadKeyboard(uint8_t state[256]) override {
    for (int i = 0; i < 256; ++i) state[i] = 0;
  }
  bool StartAudio(plat::Mixer&) override { return false; }
  void LockAudio() override {}
  void UnlockAudio() override {}
  void LogSound(const char*, const char*, int32_t) override {}
  void MessageBox(const std::string& text, const std::string& caption) override {
    std::string oneLine = text;
    for (char& c : oneLine)
      if (c == '\n') c = ' ';
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), oneLine.c_str());
  }
  void ScreenChanged(const char*) override {}
  [[noreturn]] void EndProcess(int status) override { std::exit(status); }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

void InstallConsoleBackend() {
  static ConsoleBackend backend;
  plat::InstallBackend(&backend);
}
