/*
 * Puts the code under test on a silent backend and on files held in memory, and gives the fuzz
 * targets helpers to reach those files. The backend and the file store are function-local statics
 * made at first use, so the file helpers share one store whichever is called first. Broken rules
 * and failed set-up end in Fail.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "platform/null_backend.h"

namespace fuzz {
namespace {

// The null backend, but silent: a long run must not fill standard error with the
// file class's message boxes, and an end of the process is a broken rule.
class SilentBackend final : public plat::NullBackend {
 public:
  void MessageBox(const std::string&, const std::string&) override {}
  // Must not return, so it aborts through Fail rather than unwinding into the caller.
  [[noreturn]] void EndProcess(int status) override {
    Fail("the code under test ended the process, status " + std::to_string(status));
  }
};

}  // namespace

void UseSilentBackend() {
  static SilentBackend backend;
  static bool installed = false;
  if (!installed) {
    plat::InstallBackend(&backend);
    Files();
  }
  installed = true;
}

plat::MemoryFiles& Files() {
  static plat::MemoryFiles& files = []() -> plat::MemoryFiles& {
    static plat::MemoryFiles memory;
    plat::UseFileLayer(&memory);
    return memory;
  }();
  return files;
}

const std::filesystem::path& Scratch() {
  // Making the folder through Files() also puts the memory layer in place before a target gets the
  // path.
  static const std::filesystem::path folder = [] {
    std::filesystem::path p = "/varnel-fuzz";
    Files().MakeFolders(p);
    return p;
  }();
  return folder;
}

void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  if (!Files().Put(file, std::string_view(reinterpret_cast<const char*>(data), size)))
    Fail("cannot put the file " + file.string() + " in memory");
}

std::string ReadFile(const std::filesystem::path& file) { return Files().ReadFile(file).value_or(""); }

std::filesystem::path ProgramFolder(const char* fallback) {
  const char* v = std::getenv("VARNEL_FUZZ_PROGRAM");
  // A variable set to empty text counts as unset. The check below asks the disk, not the files in
  // memory.
  const std::filesystem::path folder = v && *v ? v : fallback;
  if (!std::filesystem::exists(folder / "data"))
    Fail("no program folder with data at " + folder.string() +
         " (set VARNEL_FUZZ_PROGRAM to a plain build's bin, as fuzz/run.sh FUZZ_BUILD SECONDS build/bin does)");
  return folder;
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz: %s\n", what.c_str());
  std::abort();
}

}  // namespace fuzz
