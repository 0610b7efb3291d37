// A backend that has nothing: no window, no keys, no audio device, a clock that
// stays at 0; a message box becomes a line on standard error and the end ends the
// process at once. Backends without a screen of their own derive from it and
// override only what they have.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"

namespace plat {

class NullBackend : public Backend {
 public:
  void Present(SDL_Surface*) override {}
  void KeepShownFrame() override {}
  void RepresentLast() override {}
  void ShowWindow() override {}
  int32_t WindowHandle() override { return 0; }
  void PumpEvents() override {}
  void Wait() override {}
  uint32_t Ticks() override { return 0; }
  void CountPoll() override {}
  void ReadKeyboard(uint8_t state[256]) override { std::memset(state, 0, 256); }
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

}  // namespace plat
