// The replay file: a fixed header, the checkpoints, the compressed journal of what
// the platform told the game, and a CRC-32 of everything before it. All numbers are
// little-endian. docs/replays.md describes every field in file order; this header
// and replay_format.cpp are the one place that reads and writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/replay/replay_journal.h"

namespace plat::replay {

constexpr char kMagic[8] = {'V', 'A', 'R', 'N', 'E', 'L', 'R', 'P'};
constexpr uint16_t kFormatVersion = 2;  // what this build writes; it reads 1 and 2
// A format number above this is damage, not a newer Varnel: formats are numbered one after
// another, and the first two took the game's first years.
constexpr uint16_t kMostFormatVersion = 1000;
constexpr uint32_t kCheckpointEvery = 60;  // frames between two checkpoints
constexpr size_t kHeaderBytes = 76;        // format 2's header (format 1's was 72)
// Bounds that keep a damaged length from asking for absurd memory: a day of play
// at 30 frames a second, and far more journal than such a day could write.
constexpr uint32_t kMaxFrames = 30u * 60 * 60 * 24;
constexpr uint32_t kMaxJournalBytes = 256u << 20;
// The one cap on a replay file's size, wherever one is read (a file named, the kept games,
// the page's): no more than this is read, and a larger file is refused unread. A whole stage
// packs to under 5 KB and a day of play (kMaxFrames) carries 345 KB of checkpoints, which
// 1 MiB holds with its journal; yet reading this much whole costs nothing to speak of.
constexpr size_t kMaxReplayFileBytes = size_t{1} << 20;

// Header flags.
constexpr uint16_t kFlagPad = 1;         // a game pad was in use (the game's joyExists)
constexpr uint16_t kFlagEndedEarly = 2;  // the process ended during the game (window closed, error report)
constexpr uint16_t kFlagCleared = 4;     // the stage was cleared (the game's stageCleared)

struct Header {
  uint16_t version = kFormatVersion;
  uint16_t flags = 0;
  uint32_t rules = 0;      // the rules version (rules_version.h) of the build that recorded it; 0 in format 1
  uint64_t stageData = 0;  // StageDataHash of the two stage scripts it played
  uint64_t gameData = 0;   // GameDataHash of the other data the rules read; 0 (not known) in format 1
  uint8_t ship = 0;        // 0 ship A, 1 ship B
  uint8_t colorDepth = 8;  // the display's bits per pixel
  int32_t lifeSetting = 4;
  int64_t date = 0;          // seconds since 1970-01-01 UTC at the start of the game
  uint32_t randomState = 0;  // the uniform generator's state when the game began
  int32_t finalScore = 0;
  uint32_t frames = 0;  // frames shown from the start to the end of the game
};

struct Replay {
  Header header;
  // The game's settable fields as the game began (what a stage start does not reset, such as
  // the fire cooldown a previous game left, must be the same when it is played back).
  std::vector<std::pair<std::string, double>> startState;
  std::vector<uint64_t> checkpoints;  // StateHash after frame 60, 120, ... (frames / 60 of them)
  // The events (replay_journal.h), packed as the file holds them: a decoded replay never holds
  // its journal unpacked, which may be many megabytes (a long pause), and is read through a
  // JournalReader. A recording packs its own (PackedJournal::Of).
  PackedJournal journal;
};

// The whole file, as format 2 (a replay decoded from format 1 has its journal written
// again with only the keys the game reads, KeepGameKeys).
std::vector<uint8_t> EncodeReplay(const Replay& replay);

// Reads a file's bytes: "" and out filled when they are a well-formed replay of any
// rules version, else a sentence naming what is wrong (empty, truncated, damaged,
// foreign, a future format). Never reads past size. The journal is checked in one pass as
// it unpacks (CheckJournal), which holds no more than a window of it. The values of the
// start state are checked against this build's fields by CheckStartState (replay.h) before play.
std::string DecodeReplay(const uint8_t* data, size_t size, Replay& out);

// Checks that a journal is a well-formed sequence of events: "" or where it is not.
// From format 2 on a keyboard reading may name only keys the game reads. A packed one must
// also unpack to exactly its size.
std::string CheckJournal(const std::vector<uint8_t>& journal, uint16_t version = kFormatVersion);
std::string CheckJournal(const PackedJournal& journal);
// A well-formed journal written again as format 2 writes it, unpacked: the same events,
// with only the keys the game reads (a format 1 journal kept them all). It costs the whole
// journal: for writing a replay again, never for reading one.
std::vector<uint8_t> KeepGameKeys(const PackedJournal& journal);

// 64-bit FNV-1a, for the stage data and the state checkpoints.
constexpr uint64_t kFnvStart = 0xCBF29CE484222325ull;
inline uint64_t Fnv(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  return h;
}

}  // namespace plat::replay
