// Helpers of the stage-data tests: a backend that records message boxes (all else
// goes to the backend it replaces), a surface that records what is drawn on it,
// and a scratch folder removed with the test.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/dx.h"
#include "platform/headless/headless.h"

namespace stagedata_test {

struct Box {
  std::string text, caption;
};

// Installed over the bare headless backend for the test's lifetime.
class MessageRecorder final : public plat::Backend {
 public:
  // previous_ is bound before the body runs, so the headless backend is set up first and this
  // object then goes in over it. InstallBackend receives the address of this object, which
  // therefore has to stay in place until it is destroyed; that is also why copying is disabled.
  MessageRecorder() : previous_(plat::UseHeadlessBackend()) { plat::InstallBackend(this); }
  // Reinstalls the backend kept in previous_, so keep one recorder alive at a time: the end of an
  // inner one would put the headless backend in charge while an outer one still expects messages.
  ~MessageRecorder() override { plat::InstallBackend(&previous_); }
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  // Grows by one entry per MessageBox call, in call order, and is public so that a test can
  // inspect it directly.
  std::vector<Box> boxes;

  // The message stops here and is not forwarded to previous_, unlike the calls below.
  void MessageBox(const std::string& text, const std::string& caption) override { boxes.push_back({text, caption}); }
  void Present(SDL_Surface* frame) override { previous_.Present(frame); }
  void KeepShownFrame() override { previous_.KeepShownFrame(); }
  void RepresentLast() override { previous_.RepresentLast(); }
  void ShowWindow() override { previous_.ShowWindow(); }
  int32_t WindowHandle() override { return previous_.WindowHandle(); }
  void PumpEvents() override { previous_.PumpEvents(); }
  void Wait() override { previous_.Wait(); }
  uint32_t Ticks() override { return previous_.Ticks(); }
  void CountPoll() override { previous_.CountPoll(); }
  void ReadKeyboard(uint8_t state[256]) override { previous_.ReadKeyboard(state); }
  bool StartAudio(plat::Mixer& mixer) override { return previous_.StartAudio(mixer); }
  void LockAudio() override { previous_.LockAudio(); }
  void UnlockAudio() override { previous_.UnlockAudio(); }
  void LogSound(const char* op, const char* label, int32_t arg) override { previous_.LogSound(op, label, arg); }
  void ScreenChanged(const char* current) override { previous_.ScreenChanged(current); }
  // The abort keeps the noreturn promise on this path even if the forwarded call were to come
  // back.
  [[noreturn]] void EndProcess(int status) override {
    previous_.EndProcess(status);
    std::abort();
  }

 private:
  plat::Backend& previous_;
};

// Records every call as one line of text, in order.
class RecordingSurface final : public dx::Surface {
 public:
  // The log is held by reference and can be shared by several surfaces, which keeps their calls in
  // one common order; the name prefix tells them apart. The vector has to outlive every surface
  // that writes to it.
  explicit RecordingSurface(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  int32_t Width() const override { return 640; }
  int32_t Height() const override { return 480; }
  // The cast recovers the name of the source. A null source, or a surface of another type, is
  // logged as "none" and answered with DDERR_NOSOURCE, but the line is still recorded. On a
  // surface named back, a copy from ship to 10,20 of the rectangle 0,0,32,32 with flags 1 logs
  // "back: BltFast 10,20 from ship 0,0,32,32 flags 1".
  int32_t BltFast(int32_t x, int32_t y, const dx::SurfacePtr& src, const dx::Rect& r, int32_t flags) override {
    auto* from = dynamic_cast<RecordingSurface*>(src.get());
    Log("BltFast " + std::to_string(x) + "," + std::to_string(y) + " from " + (from ? from->name_ : "none") + " " +
        std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
        std::to_string(r.Bottom) + " flags " + std::to_string(flags));
    return from ? dx::DD_OK : dx::DDERR_NOSOURCE;
  }
  int32_t BltColorFill(const dx::Rect&, uint32_t) override {
    Log("BltColorFill");
    return dx::DD_OK;
  }
  void Flip(const dx::SurfacePtr&, int32_t flags) override { Log("Flip " + std::to_string(flags)); }
  dx::SurfacePtr GetAttachedSurface() override { return nullptr; }
  void SetForeColor(int32_t bgr) override { Log("SetForeColor " + std::to_string(bgr)); }
  void SetFont(const dx::Font& font) override { Log("SetFont " + std::to_string(font.Size)); }
  void DrawText(int32_t x, int32_t y, std::string_view text, bool) override {
    Log("DrawText " + std::to_string(x) + "," + std::to_string(y) + " " + std::string(text));
  }
  // Counts one pixel per byte, so "SCORE" is 5 wide whatever font was set; layout results stay
  // predictable. The measurement itself is not logged.
  int32_t TextWidth(std::string_view text) override { return static_cast<int32_t>(text.size()); }
  void DrawLine(int32_t, int32_t, int32_t, int32_t) override { Log("DrawLine"); }
  void DrawBox(int32_t, int32_t, int32_t, int32_t) override { Log("DrawBox"); }
  void DrawCircle(int32_t, int32_t, int32_t) override { Log("DrawCircle"); }
  void SetColorKey(int32_t, const dx::ColorKey&) override { Log("SetColorKey"); }
  // Locking and pixel reads leave no line in the log, and each pixel reads as 0.
  void Lock() override {}
  uint32_t GetLockedPixel(int32_t, int32_t) override { return 0; }
  void Unlock() override {}

 private:
  void Log(const std::string& line) { log_.push_back(name_ + ": " + line); }
  std::vector<std::string>& log_;
  std::string name_;
};

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<int> counter{0};
    // The process id separates test programs running at once, and the counter separates objects
    // within one process: process 4242 gets varnel-stagedata-4242-0, then varnel-stagedata-4242-1.
    path_ = std::filesystem::temp_directory_path() /
            ("varnel-stagedata-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a folder left by an earlier run may bear the same name; it is
    // emptied out before the new one is made.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    // The error_code overload reports failure without a filesystem exception, which must not
    // escape a destructor.
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would name the same folder, and the first of the two to be destroyed would delete it
  // under the other.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Only joins the names; no file is created.
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& Path() const { return path_; }
  // The names of everything in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    // Directory iteration has no specified order, so sorting makes comparisons with a fixed list
    // repeatable. Subfolders appear by name but are not entered.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A path that cannot be opened gives an empty string, the same result as an empty file.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace stagedata_test
