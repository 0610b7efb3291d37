// The window Form1 as the game sees it, and the window system's services: pending
// messages, the wait primitive, message boxes, the unload and the end of the process.
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/replay/replay.h"

namespace plat {

namespace {
struct Window {
  std::function<void()> unload;
  bool unloading = false;
};
Window window;
}  // namespace

int32_t WindowHandle() { return B().WindowHandle(); }
void ShowWindow() { B().ShowWindow(); }
void SetUnloadHandler(std::function<void()> handler) { window.unload = std::move(handler); }

void RunUnloadHandler() {
  if (!window.unloading && window.unload) {
    window.unloading = true;
    window.unload();
  }
  // An unload handler that returns (or none at all) still ends the process.
  EndProcess(0);
}

void HandleCloseRequest() {
  // A close that arrives while the unload already runs changes nothing.
  if (window.unloading) return;
  RunUnloadHandler();
}

void UnloadWindow() { RunUnloadHandler(); }

void ReopenWindow() {
  window.unload = nullptr;
  window.unloading = false;
}

void DoEvents() {
  B().CountPoll();
  B().PumpEvents();
}

void Wait() {
  replay::BetweenFrames();
  B().Wait();
}

void WaitUntil(int32_t tick) {
  replay::BetweenFrames();
  B().WaitUntil(replay::LiveTick(static_cast<uint32_t>(tick)));
}

void MessageBox(const std::string& text, const std::string& caption) { B().MessageBox(text, caption); }

void EndProcess(int status) {
  replay::ProcessEnding();
  B().EndProcess(status);
  std::abort();  // a backend's EndProcess never returns
}

void ReportFatalError(const std::string& text) {
  B().MessageBox(text, "Varnel");
  EndProcess(2);
}

}  // namespace plat
