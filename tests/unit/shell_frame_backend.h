// A backend for the shell and screen tests: it keeps the last frame shown as
// 0xRRGGBB, holds the keys a test sets, counts waits as milliseconds (with a hook
// inside every wait), and can stop a run when a named screen is entered.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "input/DDIMdl.h"
#include "platform/backend.h"
#include "platform/pixels/palette.h"
#include "process_state.h"

namespace shelltest {

// Thrown when the screen the backend stops at is entered.
struct ScreenReached {
  std::string name;
};
// Thrown by EndProcess when the backend is asked to (instead of ending the test).
struct ProcessEnded {
  int status;
};

class FrameBackend final : public plat::Backend {
 public:
  std::vector<uint32_t> shown = std::vector<uint32_t>(640 * 480, 0);
  uint8_t keys[256] = {};
  uint32_t ms = 0;
  std::string stopAt;                    // entering this screen throws ScreenReached
  std::function<void(uint32_t)> onWait;  // called with the time after each wait
  bool endThrows = false;                // EndProcess throws ProcessEnded

  void Present(SDL_Surface* f) override {
    const int bpp = f->format->BitsPerPixel;
    for (int y = 0; y < 480 && y < f->h; ++y)
      for (int x = 0; x < 640 && x < f->w; ++x) {
        const uint8_t* p = static_cast<const uint8_t*>(f->pixels) + y * f->pitch + x * f->format->BytesPerPixel;
        uint32_t raw = p[0];
        if (bpp >= 16) raw |= uint32_t{p[1]} << 8;
        if (bpp >= 24) raw |= uint32_t{p[2]} << 16;
        const pal::Rgb c = pal::FromRaw(raw, bpp);
        shown[y * 640 + x] = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
      }
  }
  void KeepShownFrame() override {}  // copied when presented
  void RepresentLast() override {}
  void ShowWindow() override {}
  int32_t WindowHandle() override { return 1; }
  void PumpEvents() override {}
  void Wait() override {
    ++ms;
    if (onWait) onWait(ms);
  }
  uint32_t Ticks() override { return ms; }
  void CountPoll() override {}
  void ReadKeyboard(uint8_t state[256]) override { std::memcpy(state, keys, 256); }
  bool StartAudio(plat::Mixer&) override { return true; }  // a device that is never fed: buffers exist, nothing sounds
  void LockAudio() override {}
  void UnlockAudio() override {}
  void LogSound(const char*, const char*, int32_t) override {}
  void MessageBox(const std::string&, const std::string&) override {}
  void ScreenChanged(const char* current) override {
    if (current && !stopAt.empty() && stopAt == current) throw ScreenReached{current};
  }
  [[noreturn]] void EndProcess(int status) override {
    if (endThrows) throw ProcessEnded{status};
    std::exit(status);
  }
};

// The frame backend, fresh and installed, with a display at this depth, the screen
// surfaces and the keyboard, as the start-up leaves them (pictures stay empty). Made
// anew on every call, since other tests replace the backend and the devices.
inline FrameBackend& ScreenDisplay(int32_t bpp) {
  static FrameBackend backend;
  backend = FrameBackend{};
  plat::InstallBackend(&backend);
  testsupport::FreshShellState();
  devices.dxRoot = dx::CreateDirectX7();
  devices.ddObject = devices.dxRoot->DirectDrawCreate("");
  devices.ddObject->SetDisplayMode(640, 480, bpp, 0, 0);
  DR7Mdl::InitSurface();
  DDIMdl::InitKeyBord(devices.keyDevice);
  return backend;
}

// Pixels that differ between two frames.
inline int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

// Lit pixels in rows [top, bottom).
inline int LitRows(const std::vector<uint32_t>& f, int top, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < 640; ++x) n += f[y * 640 + x] != 0;
  return n;
}

}  // namespace shelltest
