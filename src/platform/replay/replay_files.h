// The replay folder: names, which files are kept, writing one atomically, and the table
// of the best kept games.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/replay/replay_format.h"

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

// --- the best kept games -------------------------------------------------------

enum class Cleared : uint8_t { No, Yes, NotKnown };  // NotKnown: a format-1 file, which did not say

struct KeptGame {
  int rank = 0;  // 1 for the best of every game listed, whichever the ship (see BestKeptGames)
  int32_t score = 0;
  uint8_t ship = 0;               // 0 ship A, 1 ship B
  int64_t date = 0;               // seconds since 1970-01-01 UTC when the game began
  Cleared cleared = Cleared::No;  // whether the stage was cleared in that game
  uint32_t frames = 0;            // frames shown in the game (the continue prompt's included)
  uint32_t lengthMs = 0;          // the game's length: from its first clock reading to its last
  std::filesystem::path file;
};

struct KeptGames {
  std::vector<KeptGame> games;                               // ship A's, then ship B's, each best first
  std::vector<std::pair<std::string, std::string>> skipped;  // a file that could not be read, and why
};

// The game a replay file holds (its header read through DecodeReplay, its length from its
// journal's clock), or why it cannot be read: "" when read.
std::string ReadKeptGame(const std::filesystem::path& file, KeptGame& game);

// The best kept games per ship of a replay folder, as `Varnel --scores` lists them: every
// "*.replay" file's header read through DecodeReplay (its name is not trusted); a file that
// cannot be read is skipped, never fatal, and a missing folder holds no games. At most
// kKeepBest a ship. Ranks count the listed games of both ships together, best score first,
// of equal scores the earlier game first, then by file name: rank 1 is the best kept game.
KeptGames BestKeptGames(const std::filesystem::path& folder);

// The table `Varnel --scores` prints: a header line, then one line a game in the order of
// kept.games (rank, score, ship, date in UTC, cleared, length as m:ss, whole seconds).
std::string ScoreTable(const KeptGames& kept);

// Whether a --replay value names a kept game rather than a file: "best" (rank 1) or a rank
// in digits only ("3"); a file of such a name is given as "./3".
bool NamesARank(const std::string& value, int& rank);

}  // namespace plat::replay
