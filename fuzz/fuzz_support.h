// What every fuzz target shares: a backend that does nothing (message boxes are
// answered, the clock stands still), files kept in memory in place of the disk, and
// whole-file writing there. A broken rule ends the run through Fail, so the fuzzer
// keeps the input that shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/files/file_layer.h"

namespace fuzz {

// Installs the silent backend and the files in memory once; later calls do nothing.
void UseSilentBackend();
// The files in memory that the code under test reads and writes instead of the disk,
// put in place of the disk at the first call.
plat::MemoryFiles& Files();
// The folder, in memory, where the targets put their files.
const std::filesystem::path& Scratch();
// Replaces the file in memory with exactly these bytes.
void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size);
// The whole file in memory, or an empty text when there is none.
std::string ReadFile(const std::filesystem::path& file);
// The folder the game's data is read from: VARNEL_FUZZ_PROGRAM (fuzz/run.sh sets it to
// the plain build's program folder), else fallback; a folder without data/ fails the run.
std::filesystem::path ProgramFolder(const char* fallback);
// Prints what went wrong and aborts.
[[noreturn]] void Fail(const std::string& what);

}  // namespace fuzz
