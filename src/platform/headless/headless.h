// The headless backend: the same surfaces, fonts and game code as the real window,
// with a virtual clock that moves only inside Wait (exactly 1 ms a call), scripted
// keys, silent audio that logs every sound operation, logged message boxes, and the
// last shown frame kept for shots. The harness (harness.h) drives it; unit tests
// use it bare through UseHeadlessBackend().
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace plat {

// What drives a headless run from inside the platform calls: the scenario harness
// (harness.h), or the game fuzzer's journal. It never calls the game itself.
class Driver {
 public:
  virtual ~Driver() = default;
  // The virtual clock has moved on 1 ms (inside Wait).
  virtual void OnWait() = 0;
  // A frame was shown (after a flip, or a start-up log line).
  virtual void OnFrame() = 0;
  // A screen routine was entered or left.
  virtual void OnScreen() = 0;
  // Too many polls without a wait: ends the run.
  [[noreturn]] virtual void Runaway(uint64_t polls) = 0;
  // The game is ending with this status: gives the run's status.
  virtual int OnExit(int status) = 0;
};

// Thrown by EndProcess instead of ending the process, when a test asks for it.
struct ProcessEnded : std::runtime_error {
  int status;
  explicit ProcessEnded(int s) : std::runtime_error("process ended"), status(s) {}
};

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;

  // Writes sounds.log, messages.log and trace.log into this folder (otherwise logs stay in memory).
  void OpenLogs(const std::filesystem::path& outDir);
  void SetHarness(Driver* harness) { harness_ = harness; }
  // Key state by DirectInput scan code, as the scenario holds it.
  void SetKey(int32_t code, bool down);
  // The next Wait or event pump delivers a window close (the unload runs there).
  void RequestClose() { closeRequested_ = true; }
  // A very large number of polls without a wait fails the run (0: no limit).
  void SetPollLimit(uint64_t limit) { pollLimit_ = limit; }
  // Tests: EndProcess throws ProcessEnded instead of ending the process.
  void SetEndThrows(bool throws) { endThrows_ = throws; }
  // Tests: back to the state it was made in (clock 0 from tick 0, no keys, no harness or poll limit,
  // EndProcess ends the process, no close pending, no messages, nothing shown); the
  // mixer it feeds and any open logs stay.
  void Reset();
  // Writes the frame last shown as a PNG (black before the first); false when it cannot.
  bool SaveShot(const std::filesystem::path& file) const;
  // The colour of one pixel of the frame last shown, 0xRRGGBB (tests).
  uint32_t ShownRgb(int32_t x, int32_t y) const;
  // Every message box and error text so far, in order (tests).
  const std::vector<std::string>& Messages() const { return messages_; }
  // Appends a line to messages.log (and the in-memory list).
  void LogMessage(const std::string& line);
  void LogTrace(const std::string& line);
  void FlushLogs();
  // Writes the mixer's output, from now on, into this wave file (16-bit mono at
  // 11025 Hz), so a run's mix can be measured without a sound card; false when it
  // cannot be made.
  bool RecordAudio(const std::filesystem::path& file);
  // Virtual milliseconds since the run began (what `wait ms`, the timeouts and the logs count).
  uint32_t Ms() const { return ms_; }
  // The clock the game reads starts at this tick instead of 0, to cross its wrap in a run.
  void SetClockStart(uint32_t tick) { clockStart_ = tick; }

  void Present(SDL_Surface* frame) override;
  void KeepShownFrame() override;
  void RepresentLast() override {}
  void ShowWindow() override {}
  int32_t WindowHandle() override { return 1; }
  void PumpEvents() override;
  void Wait() override;
  uint32_t Ticks() override { return clockStart_ + ms_; }
  void CountPoll() override;
  void ReadKeyboard(uint8_t state[256]) override;
  bool StartAudio(Mixer& mixer) override;
  void LockAudio() override {}
  void UnlockAudio() override {}
  void LogSound(const char* op, const char* label, int32_t arg) override;
  void MessageBox(const std::string& text, const std::string& caption) override;
  void ScreenChanged(const char* current) override;
  [[noreturn]] void EndProcess(int status) override;

 private:
  void DeliverClose();
  void DropQueuedEvents();

  uint32_t ms_ = 0;
  uint32_t clockStart_ = 0;
  uint64_t polls_ = 0, pollLimit_ = 0;
  uint8_t keys_[256] = {};
  Mixer* mixer_ = nullptr;
  Driver* harness_ = nullptr;
  bool closeRequested_ = false;
  bool endThrows_ = false;
  // The frame last shown is read where it lies (frame_) until its surface is about to
  // change; then it is copied (shown_, in its format). Most frames are never read.
  SDL_Surface* Shown() const { return frame_ ? frame_ : shown_; }
  SDL_Surface* frame_ = nullptr;  // not owned
  SDL_Surface* shown_ = nullptr;
  FILE* sounds_ = nullptr;
  FILE* messagesFile_ = nullptr;
  FILE* trace_ = nullptr;
  FILE* audio_ = nullptr;      // the recording of the mix, or none
  uint32_t audioSamples_ = 0;  // samples written to it so far
  std::vector<std::string> messages_;
};

// Installs one process-wide headless backend with no scenario and returns it.
HeadlessBackend& UseHeadlessBackend();

}  // namespace plat
