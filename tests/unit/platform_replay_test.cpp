// Replay files: the journal's events read back as written, a file reads back as
// written, every kind of damage gets its own sentence, and the folder keeps the
// newest and the best.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <tuple>

#include "platform/png_write.h"
#include "platform/replay_files.h"
#include "platform/replay_format.h"
#include "platform/replay_journal.h"
#include "platform/replay_pack.h"
#include "platform_support.h"

namespace {

using plat::replay::DecodeReplay;
using plat::replay::EncodeReplay;
using plat::replay::Event;
using plat::replay::EventKind;
using plat::replay::JournalReader;
using plat::replay::JournalWriter;
using plat::replay::PadAnswer;
using plat::replay::Replay;

constexpr uint64_t kRules = 0x1234567890ABCDEFull;

// What a writer was given, to compare with what a reader gives back.
struct Given {
  EventKind kind;
  uint32_t value = 0;
  int32_t error = 0;
  PadAnswer pad;
  std::vector<std::pair<uint8_t, uint8_t>> keys;  // keys down (code, byte); the rest up
};

TEST(ReplayJournal, EveryEventReadsBackAsWritten) {
  auto clock = [](uint32_t v) { return Given{EventKind::Clock, v, 0, {}, {}}; };
  auto keys = [](std::vector<std::pair<uint8_t, uint8_t>> down) { return Given{EventKind::Keys, 0, 0, {}, down}; };
  auto poll = [](int32_t error) { return Given{EventKind::PadPoll, 0, error, {}, {}}; };
  auto pad = [](PadAnswer p, int32_t error) { return Given{EventKind::PadState, 0, error, p, {}}; };
  const std::vector<Given> events = {
      clock(0),
      clock(63),          // the largest small step
      clock(64),          // a step of one after it
      clock(5000000),     // a jump
      clock(17),          // backwards
      clock(UINT32_MAX),  // the clock's last value
      Given{EventKind::Seed, 0xDEADBEEF, 0, {}, {}},
      keys({}),  // nothing down: the same as the start
      keys({{0x2C, 0x80}, {0xC8, 0x80}}),
      keys({{0x2C, 0x80}, {0xC8, 0x80}}),  // unchanged
      keys({{0x01, 0x80}, {0xFF, 0x7F}}),  // two up, two down
      poll(0),
      poll(-2147024866),  // a lost pad's error
      pad({-5000, 5000, 0x81}, 0),
      pad({-5000, 5000, 0x81}, 0),
      pad({INT32_MIN, INT32_MAX, 0xFFFFFFFF}, 0),
      pad({}, 7),
      pad({0, 0, 0}, 0),
  };
  std::vector<uint8_t> bytes;
  JournalWriter w(bytes);
  auto stateOf = [](const Given& g, uint8_t state[256]) {
    std::memset(state, 0, 256);
    for (auto [code, value] : g.keys) state[code] = value;
  };
  for (const Given& g : events) {
    uint8_t state[256];
    switch (g.kind) {
      case EventKind::Clock: w.Clock(g.value); break;
      case EventKind::Seed: w.Seed(g.value); break;
      case EventKind::Keys: stateOf(g, state), w.Keys(state); break;
      case EventKind::PadPoll: w.PadPoll(g.error); break;
      case EventKind::PadState: w.PadState(g.pad, g.error); break;
    }
  }
  EXPECT_EQ(plat::replay::CheckJournal(bytes), "");
  JournalReader r(bytes.data(), bytes.size());
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    const Given& g = events[i];
    Event e;
    std::string why;
    ASSERT_TRUE(r.Next(e, why)) << why;
    ASSERT_EQ(e.kind, g.kind);
    if (g.kind == EventKind::Clock || g.kind == EventKind::Seed) { EXPECT_EQ(e.value, g.value); }
    if (g.kind == EventKind::PadPoll || g.kind == EventKind::PadState) { EXPECT_EQ(e.error, g.error); }
    if (g.kind == EventKind::PadState && g.error == 0) { EXPECT_EQ(e.pad, g.pad); }
    if (g.kind == EventKind::Keys) {
      uint8_t state[256];
      stateOf(g, state);
      EXPECT_EQ(std::memcmp(e.keys, state, 256), 0);
    }
  }
  EXPECT_TRUE(r.AtEnd());
}

TEST(ReplayPack, EveryInputUnpacksToItself) {
  std::vector<std::pair<const char*, std::vector<uint8_t>>> inputs = {{"empty", {}}, {"one byte", {7}}};
  std::vector<uint8_t> v;
  v.assign(100000, 0x42);
  inputs.push_back({"a long run", v});
  v.clear();
  for (int i = 0; i < 50000; ++i) v.push_back(static_cast<uint8_t>(i % 37 < 30 ? 1 : i % 5));
  inputs.push_back({"a period of 37", v});
  v.clear();
  uint32_t x = 12345;
  for (int i = 0; i < 20000; ++i) v.push_back(static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24));
  inputs.push_back({"noise", v});
  v.assign(300, 9);  // a copy longer than the short form (131) and a literal run longer than 128
  for (int i = 0; i < 300; ++i) v.push_back(static_cast<uint8_t>(i * 7));
  inputs.push_back({"long copy then long literals", v});
  for (const auto& [what, in] : inputs) {
    SCOPED_TRACE(what);
    const std::vector<uint8_t> packed = plat::replay::Pack(in);
    std::vector<uint8_t> out;
    ASSERT_TRUE(plat::replay::Unpack(packed.data(), packed.size(), in.size(), out));
    EXPECT_EQ(out, in);
    // One byte more or less than the packed bytes give is refused.
    EXPECT_FALSE(plat::replay::Unpack(packed.data(), packed.size(), in.size() + 1, out));
    if (!in.empty()) { EXPECT_FALSE(plat::replay::Unpack(packed.data(), packed.size(), in.size() - 1, out)); }
  }
  // Repetition packs small, noise does not grow much.
  EXPECT_LT(plat::replay::Pack(inputs[2].second).size(), 20u);
  EXPECT_LT(plat::replay::Pack(inputs[4].second).size(), 20000u + 20000u / 100);
}

Replay Sample() {
  Replay r;
  r.header.rules = kRules;
  r.header.stageData = 0xFEEDFACECAFEBEEFull;
  r.header.ship = 1;
  r.header.colorDepth = 16;
  r.header.lifeSetting = -3;
  r.header.flags = plat::replay::kFlagPad;
  r.header.date = 1797600000;
  r.header.randomState = 0x2545F491u;
  r.header.finalScore = 250000;
  r.header.frames = 130;
  r.checkpoints = {0x1111111111111111ull, 0x2222222222222222ull};
  JournalWriter w(r.journal);
  uint8_t keys[256] = {};
  for (uint32_t t = 0; t < 500; ++t) {
    w.Clock(t);
    keys[0x2C] = t % 50 < 25 ? 0x80 : 0;
    w.Keys(keys);
  }
  return r;
}

TEST(ReplayFile, ReadsBackAsWritten) {
  const Replay in = Sample();
  const std::vector<uint8_t> bytes = EncodeReplay(in);
  Replay out;
  ASSERT_EQ(DecodeReplay(bytes.data(), bytes.size(), kRules, out), "");
  const auto& a = in.header;
  const auto& b = out.header;
  EXPECT_EQ(b.version, plat::replay::kFormatVersion);
  // Every other field as written (the tuple names them all, and shows both when they differ).
  const auto fields = [](const auto& h) {
    return std::tie(h.flags, h.rules, h.stageData, h.ship, h.colorDepth, h.lifeSetting, h.date, h.randomState,
                    h.finalScore, h.frames);
  };
  EXPECT_EQ(fields(b), fields(a));
  EXPECT_EQ(out.checkpoints, in.checkpoints);
  EXPECT_EQ(out.journal, in.journal);
  // The journal of 1000 events compresses to far less than its own size.
  EXPECT_LT(bytes.size(), in.journal.size() / 4);
}

// Little-endian fields of the header, and the checksum after a change.
void SetField(std::vector<uint8_t>& f, size_t at, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Reseal(std::vector<uint8_t>& f) {
  const uint32_t crc = plat::Crc32(f.data(), f.size() - 4);
  SetField(f, f.size() - 4, crc, 4);
}
std::vector<uint8_t> WithJournal(const std::vector<uint8_t>& journal) {
  Replay r = Sample();
  r.journal = journal;
  return EncodeReplay(r);
}

TEST(ReplayFile, EveryDamageIsNamed) {
  const std::vector<uint8_t> good = EncodeReplay(Sample());
  const size_t body = plat::replay::kHeaderBytes + 2 * 8;
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* message;  // a part of the sentence
  };
  const std::vector<Case> cases = {
      {"empty", [](auto& f) { f.clear(); }, "empty"},
      {"a picture", [](auto& f) { f = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0}; },
       "not a Varnel replay"},
      {"cut inside the signature", [](auto& f) { f.resize(5); }, "truncated"},
      {"cut inside the header", [](auto& f) { f.resize(40); }, "truncated: it ends inside the header"},
      {"cut inside the journal", [](auto& f) { f.resize(f.size() - 10); }, "truncated:"},
      {"cut before the checksum", [](auto& f) { f.resize(f.size() - 1); }, "truncated:"},
      {"a byte more", [](auto& f) { f.push_back(0); }, "damaged: 1 bytes more"},
      {"a changed journal byte", [&](auto& f) { f[body + 3] ^= 0x40; }, "checksum does not match"},
      {"a changed score", [](auto& f) { f[48] ^= 1; }, "checksum does not match"},
      {"a future version", [](auto& f) { SetField(f, 8, 2, 2), Reseal(f); }, "newer Varnel (replay format 2"},
      {"version 0", [](auto& f) { SetField(f, 8, 0, 2), Reseal(f); }, "format version 0"},
      {"other rules", [](auto& f) { SetField(f, 12, 42, 8), Reseal(f); }, "other game rules"},
      {"a third ship", [](auto& f) { SetField(f, 28, 7, 1), Reseal(f); }, "ship 7 does not exist"},
      {"a colour depth of 12", [](auto& f) { SetField(f, 29, 12, 1), Reseal(f); }, "colour depth 12"},
      {"unknown flags", [](auto& f) { SetField(f, 10, 0x80, 2), Reseal(f); }, "unknown header flags"},
      {"checkpoints that miss frames", [](auto& f) { SetField(f, 52, 500, 4), Reseal(f); },
       "2 checkpoints for 500 frames"},
      {"a journal claimed huge", [](auto& f) { SetField(f, 60, 300u << 20, 4), Reseal(f); },
       "larger than any game writes"},
      {"a journal claimed shorter", [](auto& f) { SetField(f, 60, 10, 4), Reseal(f); }, "does not unpack"},
      {"a journal that is not packed", [&](auto& f) { f[body] ^= 0xFF, f[body + 1] ^= 0xFF, Reseal(f); },
       "does not unpack"},
      {"an unknown event",
       [](auto& f) {
         f = WithJournal({0x00, 0x42, 0x99});
       },
       "an unknown event at journal byte 2"},
      {"a cut event",
       [](auto& f) {
         f = WithJournal({0x43, 0x02, 0x2C, 0x80});
       },
       "a cut keyboard reading"},
      {"a varint that never ends",
       [](auto& f) {
         f = WithJournal({0x41, 0xFF, 0xFF, 0xFF});
       },
       "a bad random seed"},
      {"no keys changed",
       [](auto& f) {
         f = WithJournal({0x43, 0x00});
       },
       "a bad count of changed keys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> f = good;
    c.damage(f);
    Replay out;
    const std::string why = DecodeReplay(f.data(), f.size(), kRules, out);
    EXPECT_NE(why.find(c.message), std::string::npos) << why;
  }
}

TEST(ReplayFolder, NamesSayTheTimeTheShipAndTheScore) {
  plat::replay::Header h;
  h.date = 1797600003;  // 2026-12-18 13:20:03 UTC
  h.ship = 1;
  h.finalScore = 250;
  EXPECT_EQ(plat::replay::ReplayName(h, 1), "2026-12-18_13-20-03_B_0000250.replay");
  EXPECT_EQ(plat::replay::ReplayName(h, 3), "2026-12-18_13-20-03-3_B_0000250.replay");
  std::string time;
  int64_t score = 0;
  ASSERT_TRUE(plat::replay::ParseReplayName("2026-12-18_12-00-03-3_B_0000250.replay", time, score));
  EXPECT_EQ(score, 250);
  ASSERT_TRUE(plat::replay::ParseReplayName("2026-12-18_12-00-03_A_-000040.replay", time, score));
  EXPECT_EQ(score, -40);
  for (const char* other : {"notes.txt", "2026-12-18_12-00-03_C_0000250.replay", "2026-12-18_12-00-03_A_.replay",
                            "2026-12-18 12-00-03_A_0000250.replay", "2026-12-18_12-00-03_A_0000250.replay.tmp1"})
    EXPECT_FALSE(plat::replay::ParseReplayName(other, time, score)) << other;
}

TEST(ReplayFolder, KeepsTheNewestFiftyAndTheTenBest) {
  // 70 games a minute apart; game i scored (i * 37) % 70 * 100, so the best are spread out.
  std::vector<std::string> names = {"notes.txt", "2026-12-18_12-00-00_A_9999999.replay.tmp42"};
  std::vector<int> scores;
  for (int i = 0; i < 70; ++i) {
    char n[64];
    const int score = (i * 37) % 70 * 100;
    std::snprintf(n, sizeof n, "2026-12-18_%02d-%02d-00_A_%07d.replay", 10 + i / 60, i % 60, score);
    names.push_back(n);
    scores.push_back(score);
  }
  // A second game of the newest game's second is newer still.
  names.push_back("2026-12-18_11-09-00-2_B_0000000.replay");
  const std::vector<std::string> removed = plat::replay::NamesToRemove(names);
  std::set<std::string> expected;
  // Kept: games 21..69 and the -2 one (the newest 50), and the ten best scores (6900 down to 6000).
  for (int i = 0; i < 21; ++i)
    if (scores[i] < 6000) expected.insert(names[i + 2]);
  EXPECT_EQ(std::set<std::string>(removed.begin(), removed.end()), expected);
  EXPECT_EQ(removed.size(), 21u - 3u);  // of the 21 oldest, three are among the best
}

TEST(ReplayFolder, AFolderThatCannotBeMadeCostsOnlyTheReplay) {
  const auto dir = testsupport::TempDir("replays");
  std::ofstream(dir / "file") << "in the way";
  plat::replay::Header h;
  std::filesystem::path written;
  const std::string why = plat::replay::WriteReplayFile(dir / "file" / "replays", h, {1, 2, 3}, &written);
  EXPECT_NE(why.find("cannot make"), std::string::npos) << why;
  EXPECT_TRUE(written.empty());
  // A folder that can be made gets the file, and nothing else is left in it.
  ASSERT_EQ(plat::replay::WriteReplayFile(dir / "ok", h, {1, 2, 3}, &written), "");
  EXPECT_EQ(testsupport::Slurp(written), std::string("\x01\x02\x03", 3));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "ok"), {}), 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
