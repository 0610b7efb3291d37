// The script tool's backend: no window, no sound; a message box becomes one line on
// standard error, so the cipher class's messages reach whoever runs the tool.
#include "console_backend.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/null_backend.h"

namespace {

class ConsoleBackend final : public plat::NullBackend {
 public:
  // A running clock, so that the cipher's keys differ from run to run without --seed.
  uint32_t Ticks() override {
    auto since = std::chrono::steady_clock::now() - start_;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
  }
  void MessageBox(const std::string& text, const std::string& caption) override {
    std::string oneLine = text;
    for (char& c : oneLine)
      if (c == '\n') c = ' ';
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), oneLine.c_str());
  }
  // The tool's own files are flushed by a normal exit.
  [[noreturn]] void EndProcess(int status) override { std::exit(status); }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

void InstallConsoleBackend() {
  static ConsoleBackend backend;
  plat::InstallBackend(&backend);
}
