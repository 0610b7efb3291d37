#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/backend.h"

namespace fuzz {
namespace {

// The seam's smallest twin: no window, no sound device, no keys, a clock at 0.
class SilentBackend final : public plat::Backend {
 public:
  void Present(SDL_Surface*) override {}
  void RepresentLast() override {}
  void ShowWindow() override {}
  int32_t WindowHandle() override { return 1; }
  void PumpEvents() override {}
  void Wait() override {}
  uint32_t Ticks() override { return 0; }
  void CountPoll() override {}
  void ReadKeyboard(uint8_t state[256]) override {
    for (int i = 0; i < 256; ++i) state[i] = 0;
  }
  bool StartAudio(plat::Mixer&) override { return false; }
  void LockAudio() override {}
  void UnlockAudio() override {}
  void LogSound(const char*, const char*, int32_t) override {}
  // Answered at once and not kept: a long run must not grow with its messages.
  void MessageBox(const std::string&, const std::string&) override {}
  void ScreenChanged(const char*) override {}
  [[noreturn]] void EndProcess(int status) override { Fail("the code under test ended the process, status " + std::to_string(status)); }
};

}  // namespace

void UseSilentBackend() {
  static SilentBackend backend;
  static bool installed = false;
  if (!installed) plat::InstallBackend(&backend);
  installed = true;
}

const std::filesystem::path& Scratch() {
  static const std::filesystem::path folder = [] {
    auto f = std::filesystem::temp_directory_path() / ("varnel-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}

void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) Fail("cannot write the scratch file " + file.string());
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz: %s\n", what.c_str());
  std::abort();
}

}  // namespace fuzz
