// Replay files: the journal's events read back as written, a file reads back as
// written, every kind of damage gets its own sentence, and the folder keeps the
// newest and the best; a playback keeps the recording's pace.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <set>
#include <tuple>

#include "platform/pixels/png_write.h"
#include "platform/replay/replay.h"
#include "platform/replay/replay_files.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_journal.h"
#include "platform/replay/replay_pack.h"
#include "platform/replay/replay_timeline.h"
#include "platform_support.h"

namespace {

using plat::replay::DecodeReplay;
using plat::replay::EncodeReplay;
using plat::replay::Event;
using plat::replay::EventKind;
using plat::replay::JournalReader;
using plat::replay::JournalWriter;
using plat::replay::PackedJournal;
using plat::replay::PadAnswer;
using plat::replay::Replay;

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
      keys({{0x01, 0x80}, {0xD0, 0x7F}}),  // two up, two down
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

TEST(ReplayJournal, KeepsOnlyTheKeysTheGameReads) {
  // A game played while "hunter2" and Enter are typed: the journal keeps Z and the arrows only.
  std::vector<uint8_t> bytes;
  JournalWriter w(bytes);
  uint8_t state[256] = {};
  const char* typed = "hunter2";
  for (const char* c = typed; *c; ++c) {
    std::memset(state, 0, sizeof state);
    state[0x2C] = 0x80;                                      // Z held throughout
    state[0xC8] = (*c % 2) ? 0x80 : 0;                       // Up now and then
    state[static_cast<uint8_t>(0x10 + (*c % 0x1C))] = 0x80;  // a letter or digit
    state[0x1C] = 0x80;                                      // Enter
    state[0x39] = 0x80;                                      // Space
    state[0x9C] = 0x80;                                      // the pad's Enter
    w.Keys(state);
  }
  JournalReader r(bytes.data(), bytes.size());
  Event e;
  std::string why;
  while (!r.AtEnd()) {
    ASSERT_TRUE(r.Next(e, why)) << why;
    for (int k = 0; k < 256; ++k) {
      const bool gameKey = k == 0x2C || k == 0xC8;
      if (!gameKey) { EXPECT_EQ(e.keys[k], 0) << "key " << k; }
    }
    EXPECT_EQ(e.keys[0x2C], 0x80);
  }

  // A journal that names another key is damage from format 2 on; format 1 kept every
  // key, and reads the others as up.
  const std::vector<uint8_t> foreign = {0x43, 0x02, 0x2C, 0x80, 0x1E, 0x80};  // Z and A down
  EXPECT_NE(plat::replay::CheckJournal(foreign).find("key 0x1E, which the game does not read"), std::string::npos);
  ASSERT_EQ(plat::replay::CheckJournal(foreign, 1), "");
  JournalReader old(foreign.data(), foreign.size(), false);
  ASSERT_TRUE(old.Next(e, why)) << why;
  EXPECT_EQ(e.keys[0x2C], 0x80);
  EXPECT_EQ(e.keys[0x1E], 0);
}

// The same answer: kind, value, error and pad, and a keyboard reading's 256 keys (wherever
// each reader keeps them).
void ExpectSameEvent(const Event& want, const Event& got) {
  ASSERT_EQ(std::tie(got.kind, got.value, got.error, got.pad), std::tie(want.kind, want.value, want.error, want.pad));
  if (want.kind == EventKind::Keys) { ASSERT_EQ(std::memcmp(want.keys, got.keys, 256), 0); }
}

// A packed journal, read as it unpacks, gives the unpacked one's events through the
// reader's refills (a journal many times its buffer, with events of up to 515 bytes). One
// that does not unpack to exactly its size is damage, never a shorter or longer journal.
TEST(ReplayJournal, APackedJournalReadsAsTheUnpackedOne) {
  std::vector<uint8_t> bytes;
  JournalWriter w(bytes);
  uint8_t keys[256] = {};
  for (uint32_t t = 0; t < 100000; ++t) {
    w.Clock(t * 3);
    keys[0x2C] = t % 7 < 3 ? 0x80 : 0;
    w.Keys(keys);
    if (t % 100 == 0) w.PadState(PadAnswer{static_cast<int32_t>(t), -static_cast<int32_t>(t), t}, 0);
    if (t % 977 == 0) {  // a format 1 reading of every key, the longest event
      bytes.push_back(0x43);
      plat::replay::PutVarint(bytes, 256);
      for (int k = 0; k < 256; ++k) bytes.insert(bytes.end(), {static_cast<uint8_t>(k), uint8_t(t % 2 ? 0x80 : 0)});
    }
  }
  for (uint32_t t = 0, ms = 300000; t < 5000; ++t) w.Clock(ms += t % 64);  // a long wait: clock steps alone
  w.Seed(7);
  PackedJournal packed = PackedJournal::Of(bytes);
  packed.gameKeysOnly = false;
  ASSERT_GT(bytes.size(), 4 * (64u << 10)) << "the journal spans several of the reader's buffers";
  JournalReader whole(bytes.data(), bytes.size(), false), streamed(packed);
  Event a, b;
  std::string why;
  for (size_t i = 0; !whole.AtEnd(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    ASSERT_FALSE(streamed.AtEnd());
    ASSERT_EQ(streamed.Position(), whole.Position());
    ASSERT_TRUE(whole.Next(a, why)) << why;
    ASSERT_TRUE(streamed.Next(b, why)) << why;
    ASSERT_NO_FATAL_FAILURE(ExpectSameEvent(a, b));
  }
  EXPECT_TRUE(streamed.AtEnd());
  // A check passes over the events of one byte, keeping the clock as Next does.
  JournalReader skipping(packed);
  size_t read = 0;
  for (skipping.SkipOneByteEvents(); !skipping.AtEnd(); skipping.SkipOneByteEvents(), ++read)
    ASSERT_TRUE(skipping.Next(b, why)) << why;
  EXPECT_EQ(skipping.Clock(), whole.Clock());
  EXPECT_EQ(b.kind, EventKind::Seed) << "the last event is read, not passed over";
  EXPECT_LT(read, 50000u) << "most events take one byte";

  struct Case {
    const char* what;
    std::function<void(PackedJournal&)> damage;
  };
  const std::vector<Case> cases = {
      {"a size one more", [](PackedJournal& j) { ++j.size; }},
      {"a size one less", [](PackedJournal& j) { --j.size; }},
      {"a literal after its end",
       [](PackedJournal& j) {
         j.packed.insert(j.packed.end(), {0x00, 0x00});
       }},
      {"the last packed byte cut", [](PackedJournal& j) { j.packed.pop_back(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PackedJournal damaged = packed;
    c.damage(damaged);
    JournalReader reader(damaged);
    why.clear();
    while (!reader.AtEnd() && reader.Next(b, why)) {}
    EXPECT_EQ(why, "its journal does not unpack");
  }
}

TEST(ReplayPack, AVarintHoldsAtMostSixtyFourBits) {
  struct Case {
    std::vector<uint8_t> bytes;
    bool read;
    uint64_t value;
  };
  const std::vector<Case> cases = {
      {{0x00}, true, 0},
      {{0x87, 0x80, 0x00}, true, 7},  // padded: the number it gives
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, true, UINT64_MAX},
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x02}, false, 0},        // a 65th bit
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, false, 0},  // eleven bytes
      {{0x80}, false, 0},                                                              // cut
  };
  for (const Case& c : cases) {
    size_t at = 0;
    uint64_t v = 0;
    EXPECT_EQ(plat::replay::GetVarint(c.bytes.data(), c.bytes.size(), at, v), c.read) << c.bytes.size() << " bytes";
    if (c.read) { EXPECT_EQ(std::make_pair(v, at), std::make_pair(c.value, c.bytes.size())); }
  }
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
  v.assign(2 * plat::replay::kMaxCopy + 10, 0x01);  // a long pause: copies of the longest length
  inputs.push_back({"a run longer than the longest copy", v});
  v.clear();
  for (size_t i = 0; i < plat::replay::kWindow; ++i)
    v.push_back(static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24));
  v.insert(v.end(), v.begin(), v.begin() + 1000);  // a copy from exactly the window's far end
  inputs.push_back({"noise that repeats a window later", v});
  for (const auto& [what, in] : inputs) {
    SCOPED_TRACE(what);
    const std::vector<uint8_t> packed = plat::replay::Pack(in);
    std::vector<uint8_t> out;
    ASSERT_TRUE(plat::replay::Unpack(packed.data(), packed.size(), in.size(), out));
    EXPECT_EQ(out, in);
    // One byte more or less than the packed bytes give is refused.
    EXPECT_FALSE(plat::replay::Unpack(packed.data(), packed.size(), in.size() + 1, out));
    if (!in.empty()) { EXPECT_FALSE(plat::replay::Unpack(packed.data(), packed.size(), in.size() - 1, out)); }
    // What the packer writes never gives more than the bound a reader holds it to.
    EXPECT_LE(in.size(), plat::replay::MostUnpackedBytes(packed.size()));
  }
  // Repetition packs small, noise does not grow much.
  EXPECT_LT(plat::replay::Pack(inputs[2].second).size(), 20u);
  EXPECT_LT(plat::replay::Pack(inputs[4].second).size(), 20000u + 20000u / 100);
}

// The packer reaches no further back than the window, and a reader, which keeps no more
// of the output, refuses a copy that does: no file of ours has one.
TEST(ReplayPack, ACopyReachesNoFurtherBackThanTheWindow) {
  using plat::replay::kWindow;
  for (const auto& [distance, read] : {std::pair<size_t, bool>{kWindow, true}, {kWindow + 1, false}}) {
    std::vector<uint8_t> packed = {0x00, 0x2A};  // one literal,
    packed.push_back(0xFF);                      // kWindow copies of it,
    plat::replay::PutVarint(packed, kWindow - 4 - 0x7F);
    plat::replay::PutVarint(packed, 1);
    packed.push_back(0x80);  // then four bytes from `distance` back
    plat::replay::PutVarint(packed, distance);
    std::vector<uint8_t> out;
    EXPECT_EQ(plat::replay::Unpack(packed.data(), packed.size(), 1 + kWindow + 4, out), read) << distance;
  }
}

// The golden replays were packed when they were recorded: written again from what they
// decode to, each comes out byte for byte as it was (the packer, and the order of every
// field, still make the same file), whatever was packed before it.
TEST(ReplayPack, TheGoldenReplaysAreWrittenAgainByteForByte) {
  int written = 0;
  for (int round = 0; round < 2; ++round)
    for (const char* name : {"clear_A_8", "clear_A_16", "continue_B_8", "continue_B_16", "pad_A_8", "pad_A_16"}) {
      SCOPED_TRACE(name);
      const std::string file = testsupport::Slurp(std::string(VARNEL_TEST_DIR) + "/replays/" + name + ".replay");
      ASSERT_FALSE(file.empty());
      const std::vector<uint8_t> bytes(file.begin(), file.end());
      Replay r;
      ASSERT_EQ(DecodeReplay(bytes.data(), bytes.size(), r), "");
      std::vector<uint8_t> journal;
      ASSERT_TRUE(plat::replay::Unpack(r.journal.packed.data(), r.journal.packed.size(), r.journal.size, journal));
      r.journal = PackedJournal::Of(journal);  // packed again
      EXPECT_EQ(EncodeReplay(r), bytes);
      ++written;
    }
  EXPECT_EQ(written, 12);
}

std::vector<uint8_t> SampleJournal();

Replay Sample() {
  Replay r;
  r.header.rules = 7;
  r.header.stageData = 0xFEEDFACECAFEBEEFull;
  r.header.gameData = 0x0123456789ABCDEFull;
  r.header.ship = 1;
  r.header.colorDepth = 16;
  r.header.lifeSetting = -3;
  r.header.flags = plat::replay::kFlagPad | plat::replay::kFlagCleared;
  r.header.date = 1797600000;
  r.header.randomState = 0x2545F491u;
  r.header.finalScore = 250000;
  r.header.frames = 130;
  r.checkpoints = {0x1111111111111111ull, 0x2222222222222222ull};
  r.journal = PackedJournal::Of(SampleJournal());
  return r;
}

// 1000 events: the clock every millisecond, Z held for 25 of every 50.
std::vector<uint8_t> SampleJournal() {
  std::vector<uint8_t> journal;
  JournalWriter w(journal);
  uint8_t keys[256] = {};
  for (uint32_t t = 0; t < 500; ++t) {
    w.Clock(t);
    keys[0x2C] = t % 50 < 25 ? 0x80 : 0;
    w.Keys(keys);
  }
  return journal;
}

TEST(ReplayFile, ReadsBackAsWritten) {
  const Replay in = Sample();
  const std::vector<uint8_t> bytes = EncodeReplay(in);
  Replay out;
  ASSERT_EQ(DecodeReplay(bytes.data(), bytes.size(), out), "");
  const auto& a = in.header;
  const auto& b = out.header;
  EXPECT_EQ(b.version, plat::replay::kFormatVersion);
  // Every other field as written (the tuple names them all, and shows both when they differ).
  const auto fields = [](const auto& h) {
    return std::tie(h.flags, h.rules, h.stageData, h.gameData, h.ship, h.colorDepth, h.lifeSetting, h.date,
                    h.randomState, h.finalScore, h.frames);
  };
  EXPECT_EQ(fields(b), fields(a));
  EXPECT_EQ(out.checkpoints, in.checkpoints);
  EXPECT_EQ(out.journal, in.journal);
  // The journal of 1000 events compresses to far less than its own size.
  EXPECT_LT(bytes.size(), in.journal.size / 4);
}

// The pause and the results poll the keyboard and the pad every millisecond without showing
// a frame: a game paused for minutes writes far more journal than its frames, and reads.
TEST(ReplayFile, APauseWritesJournalWithoutFrames) {
  Replay r = Sample();
  std::vector<uint8_t> journal = SampleJournal();
  JournalWriter w(journal);
  const uint8_t keys[256] = {};
  for (int ms = 0; ms < 5 * 60 * 1000; ++ms) {  // five minutes of the pause's polls
    w.Keys(keys);
    w.PadPoll(0);
    w.PadState(PadAnswer{}, 0);
  }
  r.journal = PackedJournal::Of(journal);
  const std::vector<uint8_t> bytes = EncodeReplay(r);
  Replay back;
  ASSERT_EQ(DecodeReplay(bytes.data(), bytes.size(), back), "");
  EXPECT_EQ(back.journal, r.journal);
  EXPECT_GT(r.journal.size / r.header.frames, 5000u) << "thousands of journal bytes a frame";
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
  r.journal = PackedJournal::Of(journal);
  return EncodeReplay(r);
}

// 88 bytes that announce a journal of 256 MiB: no frames, one literal, then one copy of all
// the rest at distance 1.
std::vector<uint8_t> TinyFileOfAHugeJournal() {
  Replay r;
  r.header.frames = 0;
  r.journal = PackedJournal::Of({0x00});
  std::vector<uint8_t> f = EncodeReplay(r);  // its packed journal: a literal run of one byte
  f.resize(f.size() - 4);
  const uint8_t copy[] = {0xFF, 0xFC, 0xFE, 0xFF, 0x7F, 0x01};  // (256 MiB - 1 - 131) more, distance 1
  f.insert(f.end(), std::begin(copy), std::end(copy));
  f.resize(f.size() + 4);
  SetField(f, 64, 256u << 20, 4);
  SetField(f, 68, 8, 4);
  Reseal(f);
  return f;
}

// 722 bytes whose journal is 256 MiB of clock readings, well formed: one literal, then 128
// copies of it at distance 1, all but the last of the longest length.
std::vector<uint8_t> CopiesOfTheLongestLength() {
  Replay r;
  r.header.frames = 0;
  r.journal.packed = {0x00, 0x00};
  r.journal.size = plat::replay::kMaxJournalBytes;
  for (size_t left = r.journal.size - 1; left > 0;) {
    const size_t length = std::min<size_t>(left, plat::replay::kMaxCopy);
    r.journal.packed.push_back(0xFF);
    plat::replay::PutVarint(r.journal.packed, length - 4 - 0x7F);
    plat::replay::PutVarint(r.journal.packed, 1);
    left -= length;
  }
  return EncodeReplay(r);
}

// How far the process's resident memory rose above where it was while `run` ran, in KB
// (Linux's peak, VmHWM, reset first): what a reader costs, as the player's machine sees it.
// -1 when the peak cannot be read.
long PeakGrowthKb(const std::function<void()>& run) {
  const auto kb = [](const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return -1L;
  };
  std::ofstream reset("/proc/self/clear_refs");
  if (!(reset << "5" << std::flush)) return -1;
  const long before = kb("VmRSS:");
  run();
  const long peak = kb("VmHWM:");
  return before < 0 || peak < 0 ? -1 : peak - before;
}

// A reader holds the journal packed and a window of it unpacked, never the whole: the
// 722 bytes above cost a few megabytes, not the 256 MiB they unpack to.
TEST(ReplayFile, ATinyFileOfAHugeJournalCostsAWindowOfIt) {
  const std::vector<uint8_t> file = CopiesOfTheLongestLength();
  ASSERT_EQ(file.size(), 722u);
  Replay r;
  std::string why = "not read";
  size_t clocks = 0;
  const long grewKb = PeakGrowthKb([&] {
    why = DecodeReplay(file.data(), file.size(), r);
    JournalReader reader(r.journal);  // as a playback reads it
    Event e;
    std::string bad;
    for (int i = 0; i < 1000 && !reader.AtEnd() && reader.Next(e, bad); ++i) clocks += e.kind == EventKind::Clock;
  });
  EXPECT_EQ(why, "") << "256 MiB of clock readings is a well-formed journal, checked to its end";
  EXPECT_EQ(r.journal.packed.size(), 642u) << "the journal is kept as the file packs it";
  EXPECT_EQ(clocks, 1000u);
  ASSERT_GE(grewKb, 0) << "the peak of resident memory cannot be read";
  EXPECT_LT(grewKb, 16 << 10) << "reading 722 bytes grew the process by " << grewKb << " KB";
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
      // Cut by erasing: GCC 12 with the sanitizers warns of a resize here, as if it could grow.
      {"cut inside the journal", [](auto& f) { f.erase(f.end() - 10, f.end()); }, "truncated:"},
      {"cut before the checksum", [](auto& f) { f.pop_back(); }, "truncated:"},
      {"a byte more", [](auto& f) { f.push_back(0); }, "damaged: 1 bytes more"},
      {"a changed journal byte", [&](auto& f) { f[body + 3] ^= 0x40; }, "checksum does not match"},
      {"a changed score", [](auto& f) { f[52] ^= 1; }, "checksum does not match"},
      {"a future version", [](auto& f) { SetField(f, 8, 3, 2), Reseal(f); }, "newer Varnel (replay format 3"},
      {"a version past any format", [](auto& f) { SetField(f, 8, 44533, 2), Reseal(f); },
       "damaged: format version 44533 does not exist"},
      {"version 0", [](auto& f) { SetField(f, 8, 0, 2), Reseal(f); }, "format version 0"},
      {"a third ship", [](auto& f) { SetField(f, 32, 7, 1), Reseal(f); }, "ship 7 does not exist"},
      {"a colour depth of 12", [](auto& f) { SetField(f, 33, 12, 1), Reseal(f); }, "colour depth 12"},
      {"the zero after the depth", [](auto& f) { SetField(f, 34, 1, 2), Reseal(f); }, "are not zero"},
      {"unknown flags", [](auto& f) { SetField(f, 10, 0x80, 2), Reseal(f); }, "unknown header flags"},
      {"checkpoints that miss frames", [](auto& f) { SetField(f, 56, 500, 4), Reseal(f); },
       "2 checkpoints for 500 frames"},
      {"a journal claimed huge", [](auto& f) { SetField(f, 64, 300u << 20, 4), Reseal(f); },
       "larger than any game writes"},
      {"88 bytes of 256 MiB", [](auto& f) { f = TinyFileOfAHugeJournal(); },
       "damaged: its journal of 268435456 bytes is more than its 8 packed bytes can give"},
      {"a journal claimed shorter", [](auto& f) { SetField(f, 64, 10, 4), Reseal(f); }, "does not unpack"},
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
    const std::string why = DecodeReplay(f.data(), f.size(), out);
    EXPECT_NE(why.find(c.message), std::string::npos) << why;
  }
}

// A format 1 replay is read with every key it kept, the others reading as up; written
// again, it is format 2, whose journal holds the same events with the game's keys only.
TEST(ReplayFile, AFormat1ReplayIsWrittenAgainAsFormat2) {
  // The replay fuzzer's seed of a format 1 file that holds another key (its hexadecimal
  // text), sealed as the fuzzer seals it.
  std::vector<uint8_t> bytes;
  std::istringstream text(
      testsupport::Slurp(std::string(VARNEL_SOURCE_DIR) + "/fuzz/corpus/replay/format1_foreign_key.hex"));
  for (std::string line; std::getline(text, line);)
    for (size_t i = 0; line[0] != '#' && i + 1 < line.size(); i += 2)
      bytes.push_back(std::stoi(line.substr(i, 2), nullptr, 16));
  Reseal(bytes);
  Replay old;
  ASSERT_EQ(DecodeReplay(bytes.data(), bytes.size(), old), "");
  ASSERT_EQ(old.header.version, 1);
  EXPECT_FALSE(old.journal.gameKeysOnly);
  PackedJournal strict = old.journal;
  strict.gameKeysOnly = true;
  EXPECT_NE(plat::replay::CheckJournal(strict).find("which the game does not read"), std::string::npos)
      << "the file keeps keys other than the game's";
  const std::vector<uint8_t> again = EncodeReplay(old);
  Replay back;
  ASSERT_EQ(DecodeReplay(again.data(), again.size(), back), "");
  EXPECT_EQ(back.header.version, plat::replay::kFormatVersion);
  EXPECT_TRUE(back.journal.gameKeysOnly);
  JournalReader a(old.journal), b(back.journal);
  Event ea, eb;
  std::string why;
  size_t events = 0;
  for (; !a.AtEnd(); ++events) {
    SCOPED_TRACE("event " + std::to_string(events));
    ASSERT_TRUE(a.Next(ea, why)) << why;
    ASSERT_TRUE(b.Next(eb, why)) << why;
    ASSERT_NO_FATAL_FAILURE(ExpectSameEvent(ea, eb));
  }
  EXPECT_TRUE(b.AtEnd());
  EXPECT_GE(events, size_t{old.header.frames}) << "a clock reading for each frame at least";
}

TEST(ReplayFile, AStartStateIsCheckedBeforeAnythingIsApplied) {
  // The header says ship B, 3 lives, no pad; each case is one start-state value.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* field;
    double value;
    const char* message;  // a part of the sentence, "" when it is played
  };
  const std::vector<Case> cases = {
      {"lifeSetting", 3, ""},
      {"shipType", 1, ""},
      {"joyExists", 0, ""},
      {"fireCooldown", 7, ""},
      {"bossX", -12.25, ""},
      {"lifeSetting", nan, "lifeSetting is not a finite number"},
      {"fireCooldown", nan, "fireCooldown is not a finite number"},
      {"bossX", inf, "bossX is not a finite number"},
      {"bossX", -inf, "bossX is not a finite number"},
      {"lifeSetting", 1e12, "lifeSetting is beyond the range of its type"},
      {"playerX", -3e9, "playerX is beyond the range of its type"},
      {"joyExists", 40000, "joyExists is beyond the range of its type"},  // a 16-bit field
      {"fireCooldown", 2.5, "fireCooldown is not a whole number"},
      {"hitWidth", 1e9, "hitWidth (1000000000) is outside its range 0..1"},  // the contact test's loop
      {"attackLevel", 11, "attackLevel (11) is outside its range 1..10"},
      {"lifeSetting", 1000, "lifeSetting (1000.000000) is not the header's"},  // any whole number, as a settings file
      {"lifeSetting", 5, "lifeSetting (5.000000) is not the header's lives setting"},
      {"shipType", 0, "shipType (0.000000) is not the header's ship"},
      {"joyExists", -1, "joyExists is not the header's pad flag"},
      {"noSuchField", 0, "this build has no field noSuchField"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
    Replay r = Sample();
    r.header.ship = 1;
    r.header.lifeSetting = 3;
    r.header.flags = 0;
    r.startState = {{"score", 0}, {c.field, c.value}};
    // The start state is read back from the file as written, then checked.
    const std::vector<uint8_t> bytes = EncodeReplay(r);
    Replay back;
    ASSERT_EQ(DecodeReplay(bytes.data(), bytes.size(), back), "");
    const std::string why = plat::replay::CheckStartState(back);
    if (*c.message == 0) {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_EQ(why.rfind("damaged: its start state's ", 0), 0u) << why;
      EXPECT_NE(why.find(c.message), std::string::npos) << why;
    }
  }
  // A field named twice is damage in the file itself.
  Replay twice = Sample();
  twice.startState = {{"score", 0}, {"score", 5}};
  const std::vector<uint8_t> bytes = EncodeReplay(twice);
  Replay back;
  EXPECT_EQ(DecodeReplay(bytes.data(), bytes.size(), back), "damaged: its start state names the field score twice");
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

// A playback in a page: every wait ends a millisecond late, as a page's timer does. The
// stage's frames, released every 33 1/3 ms in the recording, stay on the recording's pace
// on the live clock (they do not fall a millisecond further behind at every frame), and
// after a 3 s stall the playback goes on at that pace from where it is, with no burst of
// frames to catch up. A recording whose clock jumps an hour ahead (its machine stalled, or
// the file says so) is not waited out either. Either clock may go round meanwhile.
TEST(PlaybackTimeline, KeepsTheRecordingsPaceThroughLateWakesAndStalls) {
  constexpr uint32_t kLate = 1, kRecordedStall = 3600000;
  constexpr int kFrames = 600, kStallAt = 300, kRecordedStallAt = 450;
  for (const auto& [liveStart, recordedStart] :
       {std::pair<uint32_t, uint32_t>{5000, 1000}, {0xFFFFFFFFu - 5000, 0xFFFFFF00u}}) {
    SCOPED_TRACE(liveStart);
    plat::replay::PlaybackTimeline timeline;
    uint32_t now = liveStart;
    auto wait = [&now](uint32_t until) {
      if (!plat::TickReached(now, until)) now = until + kLate;
    };
    auto release = [recordedStart](int frame) {
      return recordedStart + (frame * 100 + 2) / 3 + (frame >= kRecordedStallAt ? kRecordedStall : 0);
    };
    std::vector<uint32_t> shown;  // the live tick each frame began at
    for (int frame = 0; frame < kFrames; ++frame) {
      if (frame == kStallAt) now += 3000;
      wait(timeline.ClockDue(release(frame), now));  // the frame reads the clock
      shown.push_back(now);
      // and sleeps until the next release, as far after the reading as the game's pace says
      // (the recording's stall came during that sleep, seen by the next reading).
      wait(timeline.LiveOf(release(frame) + ((frame + 1) * 100 + 2) / 3 - (frame * 100 + 2) / 3));
    }
    // Each frame as far after the first of its stretch (the start, or the end of a stall)
    // as in the recording, give or take one late wake.
    EXPECT_GE(plat::TicksSince(shown[kStallAt], shown[kStallAt - 1]), 3000);
    EXPECT_LE(plat::TicksSince(shown[kRecordedStallAt], shown[kRecordedStallAt - 1]), 100);
    for (int frame = 0; frame < kFrames; ++frame) {
      SCOPED_TRACE(frame);
      const int first = frame < kStallAt ? 0 : frame < kRecordedStallAt ? kStallAt : kRecordedStallAt;
      const int32_t off =
          plat::TicksSince(shown[frame], shown[first]) - static_cast<int32_t>(release(frame) - release(first));
      EXPECT_GE(off, 0);
      EXPECT_LE(off, static_cast<int32_t>(kLate));
    }
  }
}
