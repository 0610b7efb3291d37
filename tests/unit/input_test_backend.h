// A backend for unit tests of the sound and input objects: a keyboard state the
// test sets, counted polls and waits, a recorded sound log and message boxes,
// and a hook that runs inside every Wait (to release keys while a loop waits).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/sound/mixer.h"

namespace testing_backend {

class TestBackend final : public plat::Backend {
 public:
  uint8_t keys[256] = {};
  int polls = 0, waits = 0, locks = 0, unlocks = 0;
  std::vector<std::string> sounds;    // "Play SndShot[5] 0"
  std::vector<std::string> messages;  // "caption|text"
  std::function<void(int)> onWait;    // called with the number of waits so far
  plat::Mixer* audio = nullptr;
  bool audioAvailable = true;

  void Present(SDL_Surface*) override {}
  void KeepShownFrame() override {}
  void RepresentLast() override {}
  void ShowWindow() override {}
  int32_t WindowHandle() override { return 1; }
  void PumpEvents() override {}
  void Wait() override {
    ++waits;
    if (onWait) onWait(waits);
  }
  uint32_t Ticks() override { return static_cast<uint32_t>(waits); }
  void CountPoll() override { ++polls; }
  void ReadKeyboard(uint8_t state[256]) override { std::memcpy(state, keys, 256); }
  bool StartAudio(plat::Mixer& mixer) override {
    audio = &mixer;
    return audioAvailable;
  }
  void LockAudio() override { ++locks; }
  void UnlockAudio() override { ++unlocks; }
  void LogSound(const char* op, const char* label, int32_t arg) override {
    sounds.push_back(std::string(op) + " " + label + " " + std::to_string(arg));
  }
  void MessageBox(const std::string& text, const std::string& caption) override {
    messages.push_back(caption + "|" + text);
  }
  void ScreenChanged(const char*) override {}
  [[noreturn]] void EndProcess(int status) override { std::exit(status); }
};

}  // namespace testing_backend
