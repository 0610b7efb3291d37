/*
 * Names replays, writes them and thins out the folder that holds them. The name alone carries the
 * time and the score, so the choice of what to remove opens no file, and ReplayName and
 * ParseReplayName must change together. WriteReplayFile removes others only after its own write
 * succeeded, so a failed write costs no kept replay.
 */
#include "platform/replay_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>

#include "platform/internal.h"

namespace plat::replay {

namespace {
constexpr const char* kExtension = ".replay";

bool Digits(const std::string& s, size_t from, size_t count) {
  if (from + count > s.size()) return false;
  for (size_t i = from; i < from + count; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

}  // namespace

// Suffix 1 leaves the time bare; from 2 on it follows the time. The score is padded to seven
// places, sign included: 4200 gives 0004200 and -50 gives -000050.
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

// time comes out as a sort key, not as the name's exact text. It may be set even when the result
// is false.
bool ParseReplayName(const std::string& name, std::string& time, int64_t& score) {
  // YYYY-MM-DD_HH-MM-SS[-N]_S_SCORE.replay
  const size_t ext = std::strlen(kExtension);
  // The shortest name is 19 characters of time, "_A_", one digit and the extension; the fixed
  // indexes below rely on this.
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
    // More than six digits would make the padding's 6 - (i - start) wrap. "-2" becomes "-000002"
    // and "-10" becomes "-000010", so 10 sorts after 2, and a bare time before both.
    if (i == start || i - start > 6) return false;
    // Same second: the later game has the larger number, and sorts after by its width first.
    time += "-" + std::string(6 - (i - start), '0') + name.substr(start, i - start);
  }
  if (i + 3 > name.size() || name[i] != '_' || (name[i + 1] != 'A' && name[i + 1] != 'B') || name[i + 2] != '_')
    return false;
  i += 3;
  const size_t end = name.size() - ext;
  size_t d = i + (i < end && name[i] == '-' ? 1 : 0);
  // Ten digits hold every 32-bit score and cannot overflow stoll.
  if (d >= end || end - d > 10 || !Digits(name, d, end - d)) return false;
  score = std::stoll(name.substr(i, end - i));
  return true;
}

// A replay stays if it is among the newest or among the best, so one file may fill a place in
// both. Names that do not parse never enter the list, which leaves foreign files alone.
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

// Returns "" once the replay is written: a removal that fails is not reported.
std::string WriteReplayFile(const std::filesystem::path& folder, const Header& h, const std::vector<uint8_t>& bytes,
                            std::filesystem::path* written) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return "cannot make " + folder.string() + ": " + ec.message();
  std::filesystem::path file;
  for (int suffix = 1;; ++suffix) {
    file = folder / ReplayName(h, suffix);
    if (!std::filesystem::exists(file, ec)) break;
    // Tested after the look-up, so 1001 names are tried before giving up.
    if (suffix > 1000) return "no free name in " + folder.string();
  }
  // Through a temporary and a rename, so the folder never holds half a replay, and under
  // a file-size limit as the settings are: the write fails, the game goes on.
  if (std::string why = WriteFileAtomically(file, bytes.data(), bytes.size()); !why.empty())
    return "cannot write " + file.string() + ": " + why;
  if (written) *written = file;
  std::vector<std::string> names;
  // The names are gathered before anything is removed, so the folder does not change under the
  // iterator.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) names.push_back(entry.path().filename());
  for (const std::string& n : NamesToRemove(names)) std::filesystem::remove(folder / n, ec);
  return "";
}

}  // namespace plat::replay
