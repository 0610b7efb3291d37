// The replay folder: names, which files are kept, and writing one atomically.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/replay_format.h"

namespace plat::replay {

constexpr size_t kKeepNewest = 50;
constexpr size_t kKeepBest = 10;

// "2026-12-18_20-15-03_A_0250000.replay": the start in UTC, the ship, the score.
// A second game of the same second gets "-2", "-3" ... after the time (suffix > 1).
std::string ReplayName(const Header& h, int suffix);
// Whether a file name is one of ours; its time text and score when it is.
bool ParseReplayName(const std::string& name, std::string& time, int64_t& score);
// Of these names (ours and others), the ones of ours to remove so that only the newest
// kKeepNewest and the kKeepBest best scores are left.
std::vector<std::string> NamesToRemove(const std::vector<std::string>& names);
// Writes the file into the folder under its name (made if missing) and removes what the
// rule above no longer keeps: "" when written, else why not. The path written goes to *written.
std::string WriteReplayFile(const std::filesystem::path& folder, const Header& h, const std::vector<uint8_t>& bytes,
                            std::filesystem::path* written);

}  // namespace plat::replay
