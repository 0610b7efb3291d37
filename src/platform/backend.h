// The backend seam: only what differs between a real window and the harness.
// Everything else of the platform layer (surfaces, blits, text, the sound mixer's
// state machine, input devices over SDL joysticks, settings, files) is shared and
// sits above this interface. One line of contract per function.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ticks.h"

struct SDL_Surface;

namespace plat {

class Mixer;

class Backend {
 public:
  // A backend destroyed while installed uninstalls itself (see B()).
  virtual ~Backend();

  // Shows a finished 640 x 480 frame (the back buffer, in the display's format). Its pixels
  // stay as they are until the next Present or KeepShownFrame, so a backend may read them late.
  virtual void Present(SDL_Surface* frame) = 0;
  // The frame last presented is about to change or be freed: a backend that still reads it copies it now.
  virtual void KeepShownFrame() = 0;
  // Re-shows the last presented frame (expose, mode switch); a no-op headless.
  virtual void RepresentLast() = 0;
  // Makes the window visible, full screen, pointer hidden; a no-op headless.
  virtual void ShowWindow() = 0;
  // The handle SetCooperativeLevel calls receive.
  virtual int32_t WindowHandle() = 0;
  // Hands pending window events to the system once; a close request runs the unload handler.
  virtual void PumpEvents() = 0;
  // Between two polls: pump events and sleep about 1 ms (headless: exactly 1 virtual ms, then the harness runs).
  virtual void Wait() = 0;
  // Sleeps until Ticks() reaches tick (at once when it has), handing messages over as Wait does;
  // by default Wait after Wait, so the harness still moves 1 virtual ms at a time and runs at each.
  virtual void WaitUntil(uint32_t tick) {
    while (!TickReached(Ticks(), tick)) Wait();
  }
  // Milliseconds since the run began (virtual headless).
  virtual uint32_t Ticks() = 0;
  // A fresh seed from this machine, before any replay sees it: the clock (virtual headless, so
  // runs repeat; the SDL backend mixes in the time of day). Randomize takes replay::Seed of it.
  virtual uint32_t LiveSeed() { return Ticks(); }
  // Counts one poll of a clock or device; the harness fails a run that polls without waiting.
  virtual void CountPoll() = 0;
  // Fills the 256-byte keyboard state by DirectInput scan code (0x80 = down).
  virtual void ReadKeyboard(uint8_t state[256]) = 0;
  // Starts feeding the mixer (audio device, or virtual time headless); false when there is no device.
  // Once started it stays started: a later call only answers true.
  virtual bool StartAudio(Mixer& mixer) = 0;
  // Guards the mixer's voices against the audio callback.
  virtual void LockAudio() = 0;
  virtual void UnlockAudio() = 0;
  // Records one sound operation on a named entry (headless: sounds.log).
  virtual void LogSound(const char* op, const char* label, int32_t arg) = 0;
  // A modal message box with an OK button (headless: logged and answered).
  virtual void MessageBox(const std::string& text, const std::string& caption) = 0;
  // A screen routine was entered (name) or left (nullptr = back to the enclosing one).
  virtual void ScreenChanged(const char* current) = 0;
  // Ends the process with this status after flushing whatever the backend keeps.
  [[noreturn]] virtual void EndProcess(int status) = 0;
};

// The active backend; the executables install one before anything else runs. Once the
// installed backend is destroyed (static destruction at exit), calls reach a backend that
// does nothing, so objects destroyed after it stay safe.
Backend& B();
void InstallBackend(Backend* backend);

}  // namespace plat
