// What every fuzz target shares: a backend that does nothing (message boxes are
// answered, the clock stands still), a scratch folder of the process's own, and
// whole-file writing. A broken rule ends the run through Fail, so the fuzzer keeps
// the input that shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzz {

// Installs the silent backend once; later calls do nothing.
void UseSilentBackend();
// A folder only this process uses, made on first call.
const std::filesystem::path& Scratch();
// Replaces the file with exactly these bytes.
void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size);
// The whole file, or an empty text when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);
// Prints what went wrong and aborts.
[[noreturn]] void Fail(const std::string& what);

}  // namespace fuzz
