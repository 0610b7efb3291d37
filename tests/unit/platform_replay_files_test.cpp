// The replay folder's files as a player keeps them: a write under a file-size limit
// costs only that file, never the process; the best kept games are ranked from the
// files' headers, whatever their names say, and a damaged file is only skipped.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/replay/replay.h"
#include "platform/replay/replay_files.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_journal.h"
#include "platform_support.h"

namespace {

// Whatever is left in a folder besides the files named.
std::vector<std::string> Leftovers(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename());
  return names;
}

// A file-size limit (ulimit -f) of this many bytes for the rest of the process.
void LimitFileSize(rlim_t bytes) {
  const rlimit limit{bytes, bytes};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(90);
}

TEST(ReplayFolderLimits, AReplayLargerThanTheFileSizeLimitCostsOnlyItself) {
  // Run in a child of its own: the limit stays there, and SIGXFSZ would end only the child.
  const auto dir = testsupport::TempDir("replay-limit");
  EXPECT_EXIT(
      {
        LimitFileSize(4096);
        plat::replay::Header h;
        h.date = 1797600003;
        std::filesystem::path written;
        const std::string why =
            plat::replay::WriteReplayFile(dir / "replays", h, std::vector<uint8_t>(64 * 1024, 7), &written);
        if (why.empty() || !written.empty()) std::_Exit(2);      // it cannot have been written
        if (!Leftovers(dir / "replays").empty()) std::_Exit(3);  // no temporary left behind
        // The settings that follow it are still written, as the game writes them at its end.
        plat::pathOverrides().settingsFile = dir / "settings.ini";
        if (!plat::SaveSetting("Orvindel", "Varnel", "bit", "16")) std::_Exit(4);
        if (testsupport::Slurp(dir / "settings.ini") != "[Varnel]\nbit=16\n") std::_Exit(5);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  std::filesystem::remove_all(dir);
}

// A replay file of one game, under a name of its own (the table must not trust names).
// Its journal reads the clock at 5 s and lengthMs later.
void WriteGame(const std::filesystem::path& file, uint8_t ship, int32_t score, int64_t date, bool cleared = false,
               uint32_t lengthMs = 3000) {
  plat::replay::Replay r;
  std::vector<uint8_t> events;
  plat::replay::JournalWriter journal(events);
  journal.Clock(5000);
  journal.Seed(7);
  journal.Clock(5000 + lengthMs);
  r.journal = plat::replay::PackedJournal::Of(events);
  r.header.ship = ship;
  r.header.finalScore = score;
  r.header.date = date;
  r.header.frames = 90;
  r.checkpoints.assign(1, 0);
  if (cleared) r.header.flags |= plat::replay::kFlagCleared;
  const std::vector<uint8_t> bytes = plat::replay::EncodeReplay(r);
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(BestKeptGames, RanksBothShipsTogetherAndListsTenAShip) {
  const auto dir = testsupport::TempDir("kept-games");
  // Ship A: eleven games scoring 100 to 1100, each begun at the second of its score; the
  // lowest is the eleventh of its ship and not listed. Ship B: two games of 700, the one
  // begun earlier ranking first, both before ship A's 700, begun later still.
  for (int i = 1; i <= 11; ++i) WriteGame(dir / ("a" + std::to_string(i) + ".replay"), 0, i * 100, i * 100);
  WriteGame(dir / "later.replay", 1, 700, 50);
  WriteGame(dir / "earlier_A_9999999.replay", 1, 700, 40);  // the name's ship and score are not read
  // Skipped with why: a file cut short; not read at all: other files and a folder.
  WriteGame(dir / "whole", 0, 5000, 1);
  std::filesystem::copy_file(dir / "whole", dir / "cut.replay");
  std::filesystem::resize_file(dir / "cut.replay", std::filesystem::file_size(dir / "whole") - 1);
  std::ofstream(dir / "notes.txt") << "not a replay";
  std::filesystem::create_directory(dir / "folder.replay");

  const plat::replay::KeptGames kept = plat::replay::BestKeptGames(dir);
  std::vector<std::tuple<int, int, int32_t, int64_t>> got;  // rank, ship, score, date
  for (const plat::replay::KeptGame& g : kept.games) got.emplace_back(g.rank, g.ship, g.score, g.date);
  const std::vector<std::tuple<int, int, int32_t, int64_t>> expected = {
      {1, 0, 1100, 1100}, {2, 0, 1000, 1000}, {3, 0, 900, 900},  {4, 0, 800, 800},  {7, 0, 700, 700},
      {8, 0, 600, 600},   {9, 0, 500, 500},   {10, 0, 400, 400}, {11, 0, 300, 300}, {12, 0, 200, 200},
      {5, 1, 700, 40},    {6, 1, 700, 50},  // ship B's after ship A's, with their ranks among all
  };
  EXPECT_EQ(got, expected);
  EXPECT_EQ(kept.games[10].file.filename(), "earlier_A_9999999.replay");
  ASSERT_EQ(kept.skipped.size(), 1u) << "only the damaged replay is skipped, and said so";
  EXPECT_EQ(kept.skipped[0].first, "cut.replay");
  EXPECT_NE(kept.skipped[0].second.find("truncated"), std::string::npos) << kept.skipped[0].second;

  // A folder that does not exist (no game recorded yet) holds no games and skips nothing.
  const plat::replay::KeptGames none = plat::replay::BestKeptGames(dir / "missing");
  EXPECT_TRUE(none.games.empty() && none.skipped.empty());
  std::filesystem::remove_all(dir);
}

// One cap on a replay file's size wherever one is read: a file at the cap is read and
// decoded; one byte more, or a sparse file of 10 GiB, is refused unread, as a playback,
// the kept games and a replay from outside read it.
TEST(ReplayFileCap, NoReplayIsReadPastTheCap) {
  const auto dir = testsupport::TempDir("replay-cap");
  constexpr size_t cap = plat::replay::kMaxReplayFileBytes;
  WriteGame(dir / "whole", 0, 100, 1);
  for (const char* name : {"at-cap.replay", "over-cap.replay", "huge.replay"})
    std::filesystem::copy_file(dir / "whole", dir / name);
  std::filesystem::resize_file(dir / "at-cap.replay", cap);  // zeros after the checksum
  std::filesystem::resize_file(dir / "over-cap.replay", cap + 1);
  std::filesystem::resize_file(dir / "huge.replay", uintmax_t{10} << 30);
  const std::string tooLarge = "larger than any replay (more than 1024 KiB)";
  struct Case {
    const char* file;
    std::string why;
  };
  const Case cases[] = {
      {"at-cap.replay", "damaged: " + std::to_string(cap - std::filesystem::file_size(dir / "whole")) +
                            " bytes more than its header announces"},
      {"over-cap.replay", tooLarge},
      {"huge.replay", tooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<uint8_t> bytes;
    std::string why = plat::replay::ReadReplayFile(dir / c.file, bytes);
    plat::replay::Replay r;
    if (why.empty()) why = plat::replay::CheckReplay(bytes.data(), bytes.size(), r);
    EXPECT_EQ(why, c.why);
    plat::replay::KeptGame game;
    EXPECT_EQ(plat::replay::ReadKeptGame(dir / c.file, game), c.why) << "--scores reads it as a playback does";
  }
  // Bytes from elsewhere (a link, an upload) past the cap are refused before they are decoded.
  std::vector<uint8_t> large(cap + 1, 0);
  plat::replay::Replay r;
  EXPECT_EQ(plat::replay::CheckReplay(large.data(), large.size(), r), tooLarge);
  std::filesystem::remove_all(dir);
}

TEST(BestKeptGames, TheTableSaysRankScoreShipDateClearedAndLength) {
  const auto dir = testsupport::TempDir("score-table");
  WriteGame(dir / "clear.replay", 0, 800300, 1797600003, true, 273350);  // 2026-12-18 13:20:03 UTC
  WriteGame(dir / "lost.replay", 1, 250, 1797600100, false, 1999);
  plat::replay::KeptGames kept = plat::replay::BestKeptGames(dir);
  ASSERT_EQ(kept.games.size(), 2u);
  EXPECT_EQ(kept.games[0].cleared, plat::replay::Cleared::Yes);
  EXPECT_EQ(kept.games[1].cleared, plat::replay::Cleared::No);
  EXPECT_EQ(kept.games[0].lengthMs, 273350u) << "the length is the clock's, from the journal";
  kept.games[1].cleared = plat::replay::Cleared::NotKnown;  // as a format-1 file reads
  EXPECT_EQ(plat::replay::ScoreTable(kept),
            "rank    score  ship  date (UTC)           cleared  length\n"
            "   1   800300  A     2026-12-18 13:20:03  yes        4:33\n"
            "   2      250  B     2026-12-18 13:21:40  ?          0:01\n");
  std::filesystem::remove_all(dir);
}

TEST(BestKeptGames, AReplayValueNamesARankOnlyWhenItIsBestOrDigits) {
  struct Case {
    const char* value;
    bool rank;
    int expected;
  };
  const Case cases[] = {
      {"best", true, 1}, {"1", true, 1},         {"12", true, 12},
      {"007", true, 7},  {"0", true, 0},  // a rank, which no game has
      {"./3", false, 0}, {"3.replay", false, 0}, {"Best", false, 0},
      {"", false, 0},    {"-1", false, 0},       {"1234567", false, 0},  // longer than any rank: a file
  };
  for (const Case& c : cases) {
    int rank = -1;
    EXPECT_EQ(plat::replay::NamesARank(c.value, rank), c.rank) << c.value;
    if (c.rank) { EXPECT_EQ(rank, c.expected) << c.value; }
  }
}

}  // namespace
