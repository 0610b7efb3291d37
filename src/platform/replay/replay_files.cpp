#include "platform/replay/replay_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>

#include "platform/files/file_layer.h"
#include "platform/internal.h"
#include "platform/replay/replay.h"
#include "platform/replay/replay_journal.h"

namespace plat::replay {

namespace {
constexpr const char* kExtension = ".replay";
// Games that end in the same second with the same ship and score get the suffixes 2 to this.
constexpr int kMaxSameSecond = 1000;

bool Digits(const std::string& s, size_t from, size_t count) {
  if (from + count > s.size()) return false;
  for (size_t i = from; i < from + count; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

}  // namespace

std::string ReplayName(const Header& h, int suffix) {
  const std::time_t t = static_cast<std::time_t>(h.date);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char time[32];
  std::strftime(time, sizeof time, "%Y-%m-%d_%H-%M-%S", &utc);
  std::string name = time;
  if (suffix > 1) name += "-" + std::to_string(suffix);
  char score[16];
  std::snprintf(score, sizeof score, "%07d", h.finalScore);
  return name + "_" + (h.ship == 0 ? "A" : "B") + "_" + score + kExtension;
}

bool ParseReplayName(const std::string& name, std::string& time, int64_t& score) {
  // YYYY-MM-DD_HH-MM-SS[-N]_S_SCORE.replay
  const size_t ext = std::strlen(kExtension);
  if (name.size() < 19 + 3 + 1 + ext || name.compare(name.size() - ext, ext, kExtension) != 0) return false;
  if (!Digits(name, 0, 4) || name[4] != '-' || !Digits(name, 5, 2) || name[7] != '-' || !Digits(name, 8, 2) ||
      name[10] != '_' || !Digits(name, 11, 2) || name[13] != '-' || !Digits(name, 14, 2) || name[16] != '-' ||
      !Digits(name, 17, 2))
    return false;
  size_t i = 19;
  time = name.substr(0, 19);
  if (name[i] == '-') {
    const size_t start = ++i;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
    if (i == start || i - start > 6) return false;
    // Same second: the later game has the larger number, and sorts after by its width first.
    time += "-" + std::string(6 - (i - start), '0') + name.substr(start, i - start);
  }
  if (i + 3 > name.size() || name[i] != '_' || (name[i + 1] != 'A' && name[i + 1] != 'B') || name[i + 2] != '_')
    return false;
  i += 3;
  const size_t end = name.size() - ext;
  size_t d = i + (i < end && name[i] == '-' ? 1 : 0);
  if (d >= end || end - d > 10 || !Digits(name, d, end - d)) return false;
  score = std::stoll(name.substr(i, end - i));
  return true;
}

std::vector<std::string> NamesToRemove(const std::vector<std::string>& names) {
  struct Entry {
    std::string name, time;
    int64_t score;
  };
  std::vector<Entry> ours;
  for (const std::string& n : names) {
    Entry e{n, "", 0};
    if (ParseReplayName(n, e.time, e.score)) ours.push_back(e);
  }
  std::set<std::string> keep;
  std::sort(ours.begin(), ours.end(), [](const Entry& a, const Entry& b) { return a.time > b.time; });
  for (size_t i = 0; i < ours.size() && i < kKeepNewest; ++i) keep.insert(ours[i].name);
  // The best scores; of equal scores the newer is kept (the sort above ordered them so).
  std::stable_sort(ours.begin(), ours.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
  for (size_t i = 0; i < ours.size() && i < kKeepBest; ++i) keep.insert(ours[i].name);
  std::vector<std::string> remove;
  for (const Entry& e : ours)
    if (!keep.count(e.name)) remove.push_back(e.name);
  std::sort(remove.begin(), remove.end());
  return remove;
}

std::string WriteReplayFile(const std::filesystem::path& folder, const Header& h, const std::vector<uint8_t>& bytes,
                            std::filesystem::path* written) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return "cannot make " + folder.string() + ": " + ec.message();
  // Through a temporary and a rename, so the folder never holds half a replay, and under
  // a file-size limit as the settings are: the write fails, the game goes on. A name that
  // another game has (one that ended in the same second with the same ship and score, even
  // in another process meanwhile) is never replaced: the next suffix is taken.
  std::filesystem::path file;
  const auto name = [&h](int suffix) { return ReplayName(h, suffix); };
  if (std::string why = WriteNewFile(folder, name, kMaxSameSecond, bytes.data(), bytes.size(), file); !why.empty())
    return "cannot write " + (file.empty() ? folder / name(1) : file).string() + ": " + why;
  if (written) *written = file;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) names.push_back(entry.path().filename());
  for (const std::string& n : NamesToRemove(names)) std::filesystem::remove(folder / n, ec);
  return "";
}

namespace {

// The order of ranks: the better score, then the earlier game, then the file's name.
bool Better(const KeptGame& a, const KeptGame& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.date != b.date) return a.date < b.date;
  return a.file.filename() < b.file.filename();
}

}  // namespace

std::string ReadKeptGame(const std::filesystem::path& file, KeptGame& game) {
  // Read as a playback reads it (a larger file than any replay is skipped unread).
  std::vector<uint8_t> bytes;
  if (std::string why = ReadReplayFile(file, bytes); !why.empty()) return why;
  Replay r;
  if (std::string why = DecodeReplay(bytes.data(), bytes.size(), r); !why.empty()) return why;
  const Header& h = r.header;
  game.score = h.finalScore;
  game.ship = h.ship;
  game.date = h.date;
  game.cleared = h.version < 2 ? Cleared::NotKnown : (h.flags & kFlagCleared) ? Cleared::Yes : Cleared::No;
  game.frames = h.frames;
  // The clock the game read is its own time, pauses and the continue prompt included
  // (frames are not: the prompt flips faster than the stage).
  // From the first clock reading to the last; the events of one byte between are passed over.
  JournalReader reader(r.journal);
  Event e;
  std::string why;
  while (!reader.AtEnd() && reader.Next(e, why) && e.kind != EventKind::Clock) {}
  const uint32_t start = reader.Clock();
  for (reader.SkipOneByteEvents(); !reader.AtEnd() && reader.Next(e, why);) reader.SkipOneByteEvents();
  game.lengthMs = reader.Clock() - start;
  game.file = file;
  return "";
}

KeptGames BestKeptGames(const std::filesystem::path& folder) {
  KeptGames kept;
  std::vector<KeptGame> all;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::filesystem::path& file = entry.path();
    if (file.extension() != kExtension || !entry.is_regular_file(ec)) continue;
    KeptGame game;
    if (std::string why = ReadKeptGame(file, game); !why.empty())
      kept.skipped.emplace_back(file.filename().string(), why);
    else
      all.push_back(game);
  }
  std::sort(all.begin(), all.end(), Better);
  size_t perShip[2] = {0, 0};
  for (const KeptGame& g : all)
    if (g.ship <= 1 && perShip[g.ship]++ < kKeepBest) kept.games.push_back(g);
  for (size_t i = 0; i < kept.games.size(); ++i) kept.games[i].rank = static_cast<int>(i + 1);
  std::stable_sort(kept.games.begin(), kept.games.end(),
                   [](const KeptGame& a, const KeptGame& b) { return a.ship < b.ship; });
  std::sort(kept.skipped.begin(), kept.skipped.end());
  return kept;
}

std::string ScoreTable(const KeptGames& kept) {
  std::string table = "rank    score  ship  date (UTC)           cleared  length\n";
  for (const KeptGame& g : kept.games) {
    const std::time_t t = static_cast<std::time_t>(g.date);
    std::tm utc{};
    char date[32] = "?";
    if (gmtime_r(&t, &utc)) std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &utc);
    const char* cleared = g.cleared == Cleared::Yes ? "yes" : g.cleared == Cleared::No ? "no" : "?";
    const uint32_t seconds = g.lengthMs / 1000;
    char line[128];
    std::snprintf(line, sizeof line, "%4d %8d  %c     %-19s  %-7s  %3u:%02u\n", g.rank, g.score,
                  g.ship == 0 ? 'A' : 'B', date, cleared, seconds / 60, seconds % 60);
    table += line;
  }
  return table;
}

bool NamesARank(const std::string& value, int& rank) {
  if (value == "best") return rank = 1, true;
  if (value.empty() || value.size() > 6 || !Digits(value, 0, value.size())) return false;
  rank = std::stoi(value);
  return true;
}

}  // namespace plat::replay
