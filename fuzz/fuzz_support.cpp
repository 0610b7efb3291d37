#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/null_backend.h"

namespace fuzz {
namespace {

// The null backend, but silent: a long run must not fill standard error with the
// file class's message boxes, and an end of the process is a broken rule.
class SilentBackend final : public plat::NullBackend {
 public:
  void MessageBox(const std::string&, const std::string&) override {}
  [[noreturn]] void EndProcess(int status) override {
    Fail("the code under test ended the process, status " + std::to_string(status));
  }
};

}  // namespace

void UseSilentBackend() {
  static SilentBackend backend;
  static bool installed = false;
  if (!installed) plat::InstallBackend(&backend);
  installed = true;
}

namespace {
// Made on first use, removed at a normal exit; a run that found something leaves it for a look.
struct ScratchFolder {
  std::filesystem::path path = std::filesystem::temp_directory_path() / ("varnel-fuzz-" + std::to_string(::getpid()));
  ScratchFolder() { std::filesystem::create_directories(path); }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};
}  // namespace

const std::filesystem::path& Scratch() {
  static const ScratchFolder folder;
  return folder.path;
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
