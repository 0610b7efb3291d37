// Recording and playing back the journal of one game (replay.h).
#include "platform/replay/replay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/backend.h"
#include "platform/files/file_layer.h"
#include "platform/game_keys.h"
#include "platform/internal.h"
#include "platform/page.h"
#include "platform/pixels/palette.h"
#include "platform/platform.h"
#include "platform/replay/replay_files.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_journal.h"
#include "platform/replay/replay_timeline.h"
#include "platform/replay/rules_version.h"
#include "platform/ticks.h"

namespace plat::replay {

namespace {

constexpr size_t kJournalReserve = 1u << 20;    // about 25 minutes of play, reserved before the stage
constexpr size_t kJournalHeadroom = 64u << 10;  // more than any one frame writes
constexpr size_t kCheckpointReserve = 1024;

enum class Phase {
  Idle,       // nothing to do (a playback before the start-up, or no recording wanted)
  Armed,      // recording: waiting for a game to start
  Recording,  // recording a game
  Approach,   // playback: walking from the start-up to the title's Start
  Replaying,  // playback: the game is being answered from the journal
  Done,       // playback: over, the last frame stays
};

struct Journal {
  Phase phase = Phase::Idle;
  bool playback = false;
  int stageDepth = 0;  // the screen depth of the stage being recorded or played
  uint32_t frames = 0;

  // Recording: the journal grows unpacked, and is packed when the game ends.
  std::filesystem::path folder;
  Replay rec;
  std::vector<uint8_t> recJournal;
  std::optional<JournalWriter> writer;

  // Playback.
  Viewer viewer = Viewer::Harness;
  Replay play;
  std::optional<JournalReader> reader;
  size_t checkpoint = 0;
  int32_t titleFlips = -1;  // display flips when the title was entered
  uint32_t lastClock = 0;   // the last clock answer the game was given
  PlaybackTimeline timeline;
};
Journal j;

std::optional<double> Field(const char* name) { return ReadField(name); }
int32_t FieldInt(const char* name) { return static_cast<int32_t>(Field(name).value_or(0)); }

bool RecordingWanted() {
  // Replays=0 in the settings turns recording off; any other value, or none, leaves it on.
  std::optional<std::string> v = GetSetting("Orvindel", "Varnel", "Replays");
  if (!v) return true;
  const char* s = v->c_str();
  while (*s == ' ' || *s == '\t') ++s;
  char* end = nullptr;
  const long n = std::strtol(s, &end, 10);
  return end == s || n != 0;
}

void StartRecording(int depth) {
  if (!RecordingWanted()) return;
  j.rec = Replay{};
  j.recJournal.clear();
  j.recJournal.reserve(kJournalReserve);
  j.rec.checkpoints.reserve(kCheckpointReserve);
  j.writer.emplace(j.recJournal);
  Header& h = j.rec.header;
  h.rules = kRulesVersion;
  h.stageData = StageDataHash();
  h.gameData = GameDataHash();
  h.ship = FieldInt("shipType") == 0 ? 0 : 1;
  h.colorDepth = static_cast<uint8_t>(display().bpp);
  h.lifeSetting = FieldInt("lifeSetting");
  h.flags = FieldInt("joyExists") != 0 ? kFlagPad : 0;
  h.date = static_cast<int64_t>(std::time(nullptr));
  h.randomState = RandomState();
  ForEachSettableField([](const std::string& name, double value) { j.rec.startState.emplace_back(name, value); });
  j.frames = 0;
  j.stageDepth = depth;
  j.phase = Phase::Recording;
}

void FinishRecording(bool endedEarly) {
  j.phase = Phase::Armed;
  j.writer.reset();
  Header& h = j.rec.header;
  h.finalScore = FieldInt("score");
  h.frames = j.frames;
  if (endedEarly) h.flags |= kFlagEndedEarly;
  if (FieldInt("stageCleared") != 0) h.flags |= kFlagCleared;
  j.rec.journal = PackedJournal::Of(j.recJournal);
  std::filesystem::path written;
  if (std::string why = WriteReplayFile(j.folder, h, EncodeReplay(j.rec), &written); !why.empty()) {
    std::fprintf(stderr, "Varnel: the replay of this game was not saved: %s\n", why.c_str());
    std::fflush(stderr);
  } else {
    page::ReplayWritten();
  }
  j.rec = Replay{};
  j.recJournal = {};
}

// --- playback ---------------------------------------------------------------------

std::string TooLarge() {
  return "larger than any replay (more than " + std::to_string(kMaxReplayFileBytes >> 10) + " KiB)";
}

// A recording of other rules or other game data is played all the same, and judged
// by its checkpoints; the line after the verdict says so.
void SayWhereItWasRecorded(const char* verdict) {
  const Header& h = j.play.header;
  if (h.rules != kRulesVersion) {
    if (h.rules == 0)
      std::printf("recorded before rules versions (format 1), played under rules %u: %s\n", kRulesVersion, verdict);
    else
      std::printf("recorded under rules %u, played under rules %u: %s\n", h.rules, kRulesVersion, verdict);
  }
  if (h.gameData != 0 && h.gameData != GameDataHash())
    std::printf("recorded with other game data than this game loads: %s\n", verdict);
}

[[noreturn]] void Depart(const std::string& why) {
  j.phase = Phase::Done;
  std::printf("replay departs at frame %u: %s\n", j.frames, why.c_str());
  SayWhereItWasRecorded("it departs");
  std::fflush(stdout);
  std::fprintf(stderr, "Varnel: the replay departs at frame %u: %s\n", j.frames, why.c_str());
  EndProcess(1);
}

[[noreturn]] void DepartWithScore() {
  Depart("the final score is " + std::to_string(FieldInt("score")) + ", the recording's " +
         std::to_string(j.play.header.finalScore));
}

// The score said is the one the playback reached, which both ends have compared with the
// recording's: a reader of this line (the score board) ranks what was played, not what was claimed.
[[noreturn]] void Finish() {
  j.phase = Phase::Done;
  std::printf("replay ends: frame %u, score %d, %zu checkpoints matched\n", j.frames, FieldInt("score"), j.checkpoint);
  SayWhereItWasRecorded("it plays exactly");
  std::fflush(stdout);
  if (j.viewer == Viewer::Window) {
    // The last frame stays until Escape or a close (which runs the unload, saving nothing).
    for (;;) {
      B().Wait();
      uint8_t keys[256];
      B().ReadKeyboard(keys);
      if (keys[keys::Escape] & 0x80) break;
    }
  }
  EndProcess(0);
}

// The next event, which must be of this kind.
const Event& Expect(EventKind kind) {
  static Event e;
  std::string why;
  if (j.reader->AtEnd()) {
    if ((j.play.header.flags & kFlagEndedEarly) && j.frames == j.play.header.frames) {
      // The recording kept the score as the process ended, after this last answer's frame.
      if (FieldInt("score") != j.play.header.finalScore) DepartWithScore();
      Finish();
    }
    Depart(std::string("the game asks for ") + EventName(kind) + " after the end of the recording");
  }
  if (!j.reader->Next(e, why)) Depart(why);
  if (e.kind != kind)
    Depart(std::string("the game asks for ") + EventName(kind) + " where the recording has " + EventName(e.kind));
  return e;
}

void StartReplaying(int depth) {
  const Header& h = j.play.header;
  j.phase = Phase::Replaying;
  j.stageDepth = depth;
  j.frames = 0;
  if (FieldInt("shipType") != h.ship) Depart("the title started the game with the other ship");
  if (FieldInt("lifeSetting") != h.lifeSetting) Depart("the game starts with other lives than the recording");
  // Every value was checked when the file was read (CheckStartState).
  for (const auto& [name, value] : j.play.startState) SetField(name, value);
  SetRandomState(h.randomState);
}

void Pace(uint32_t recorded) {
  // The backend's own wait: it hands window messages over meanwhile (and a page its thread).
  // Both clocks count in wrapping 32-bit ticks, the recording's and the live one.
  const uint32_t due = j.timeline.ClockDue(recorded, B().Ticks());
  if (!TickReached(B().Ticks(), due)) B().WaitUntil(due);
}

// Before the game starts, the playback answers as a player who goes straight to Start:
// Z on the logo, nothing until the title has shown its first frame, then Z (with X for ship B).
void ApproachKeys(uint8_t state[256]) {
  std::memset(state, 0, 256);
  const std::string screen = CurrentScreen();
  if (screen == "logo") state[keys::Z] = 0x80;
  if (screen == "title" && j.titleFlips >= 0 && display().flips > j.titleFlips) {
    state[keys::Z] = 0x80;
    if (j.play.header.ship == 1) state[keys::X] = 0x80;
  }
}

}  // namespace

std::filesystem::path DefaultFolder() {
  return XdgFolder("XDG_DATA_HOME", ".local/share") / "Orvindel" / "Varnel" / "replays";
}

void RecordInto(const std::filesystem::path& folder) {
  if (j.playback) return;
  j.folder = folder;
  j.phase = Phase::Armed;
}

std::string ReadReplayFile(const std::filesystem::path& file, std::vector<uint8_t>& bytes) {
  // One byte past the cap tells a file at the cap from a larger one.
  const std::optional<std::string> read = Files().ReadFileStart(file, kMaxReplayFileBytes + 1);
  if (!read) return "cannot be read";
  if (read->size() > kMaxReplayFileBytes) return TooLarge();
  bytes.assign(read->begin(), read->end());
  return "";
}

std::string CheckReplay(const uint8_t* data, size_t size, Replay& out) {
  if (size > kMaxReplayFileBytes) return TooLarge();
  Replay r;
  if (std::string why = DecodeReplay(data, size, r); !why.empty()) return why;
  if (r.header.stageData != StageDataHash()) return "recorded with other stage scripts than the ones this game loads";
  if (std::string why = CheckStartState(r); !why.empty()) return why;
  out = std::move(r);
  return "";
}

std::string PlayFile(const std::filesystem::path& file, Viewer viewer) {
  std::vector<uint8_t> bytes;
  if (std::string why = ReadReplayFile(file, bytes); !why.empty()) return why;
  Replay r;
  if (std::string why = CheckReplay(bytes.data(), bytes.size(), r); !why.empty()) return why;
  return PlayDecoded(std::move(r), viewer);
}

std::string PlayDecoded(Replay replay, Viewer viewer) {
  if (std::string why = CheckStartState(replay); !why.empty()) return why;
  j.writer.reset();
  j.rec = Replay{};
  j.recJournal = {};
  j.playback = true;
  j.viewer = viewer;
  j.play = std::move(replay);
  // Unpacked as the game asks for each answer (a format 1 journal's other keys read as up).
  j.reader.emplace(j.play.journal);
  j.checkpoint = 0;
  j.titleFlips = -1;
  j.lastClock = 0;
  j.timeline = PlaybackTimeline{};
  j.phase = Phase::Approach;
  return "";
}

void StopPlayback() { j.phase = Phase::Done; }

bool Playing() { return j.playback; }

uint32_t Clock(uint32_t live) {
  if (j.phase == Phase::Recording) j.writer->Clock(live);
  if (j.phase != Phase::Replaying) return live;
  const uint32_t recorded = Expect(EventKind::Clock).value;
  if (j.viewer == Viewer::Window) Pace(recorded);
  j.lastClock = recorded;
  return recorded;
}

uint32_t LiveTick(uint32_t tick) {
  if (j.phase != Phase::Replaying) return tick;
  // The game counts in the recording's clock. A paced playback waits until the tick's place
  // on its timeline; another, as long after now as the game would have waited then.
  if (j.timeline.anchored) return j.timeline.LiveOf(tick);
  const int32_t ahead = TicksSince(tick, j.lastClock);
  return B().Ticks() + static_cast<uint32_t>(ahead > 0 ? ahead : 0);
}

uint32_t Seed(uint32_t live) {
  if (j.phase == Phase::Recording) j.writer->Seed(live);
  if (j.phase != Phase::Replaying) return live;
  return Expect(EventKind::Seed).value;
}

void Keys(uint8_t state[256]) {
  if (j.phase == Phase::Recording) {
    // The game is told only the keys it reads, which is all the journal keeps: what is
    // typed meanwhile (into another window too) goes neither into the game nor the file.
    for (int k = 0; k < 256; ++k)
      if (!keys::TheGameReads(k)) state[k] = 0;
    j.writer->Keys(state);
  }
  if (!j.playback) return;
  if (j.viewer == Viewer::Window && (state[keys::Escape] & 0x80) && j.phase != Phase::Done) {
    std::printf("replay stopped at frame %u\n", j.frames);
    std::fflush(stdout);
    EndProcess(0);
  }
  if (j.phase == Phase::Approach) ApproachKeys(state);
  if (j.phase == Phase::Replaying) std::memcpy(state, Expect(EventKind::Keys).keys, 256);
}

int32_t PadPoll(int32_t liveError) {
  if (j.phase == Phase::Recording) j.writer->PadPoll(liveError);
  if (!j.playback) return liveError;
  if (j.phase == Phase::Replaying) return Expect(EventKind::PadPoll).error;
  return 0;
}

int32_t PadState(dx::JoyState& state, int32_t liveError) {
  if (j.phase == Phase::Recording) {
    PadAnswer a{state.x, state.y, 0};
    for (int b = 0; b < 32; ++b)
      if (state.buttons[b] & 0x80) a.buttons |= 1u << b;
    j.writer->PadState(a, liveError);
  }
  if (!j.playback) return liveError;
  state = dx::JoyState{};
  if (j.phase != Phase::Replaying) return 0;
  const Event& e = Expect(EventKind::PadState);
  if (e.error != 0) return e.error;
  state.x = e.pad.x;
  state.y = e.pad.y;
  for (int b = 0; b < 32; ++b) state.buttons[b] = (e.pad.buttons >> b) & 1 ? 0x80 : 0;
  return 0;
}

bool ReplayPad() { return j.playback && (j.play.header.flags & kFlagPad); }

void ScreenEntered(const char* name, int depth) {
  const std::string screen = name;
  if (j.phase == Phase::Armed && screen == "stage") StartRecording(depth);
  if (j.phase == Phase::Approach && screen == "title") j.titleFlips = display().flips;
  if (j.phase == Phase::Approach && screen == "stage") StartReplaying(depth);
}

void ScreenLeft(int depth) {
  if (j.phase == Phase::Recording && depth < j.stageDepth) FinishRecording(false);
  if (j.phase == Phase::Replaying && depth < j.stageDepth) {
    if (!j.reader->AtEnd()) Depart("the game returns to the title before the end of the recording");
    if (j.frames != j.play.header.frames)
      Depart("the game returns to the title after " + std::to_string(j.frames) + " frames, the recording after " +
             std::to_string(j.play.header.frames));
    if (FieldInt("score") != j.play.header.finalScore) DepartWithScore();
    Finish();
  }
}

void Flipped() {
  if (j.phase != Phase::Recording && j.phase != Phase::Replaying) return;
  ++j.frames;
  if (j.phase == Phase::Recording) {
    if (j.frames % kCheckpointEvery == 0) j.rec.checkpoints.push_back(StateHash());
    BetweenFrames();
    return;
  }
  if (j.frames > j.play.header.frames) Depart("the game shows more frames than the recording");
  if (j.frames % kCheckpointEvery == 0) {
    if (StateHash() != j.play.checkpoints[j.checkpoint]) Depart("the game's state differs from the recording's");
    ++j.checkpoint;
  }
}

void BetweenFrames() {
  if (j.phase != Phase::Recording) return;
  std::vector<uint8_t>& journal = j.recJournal;
  if (journal.capacity() - journal.size() < kJournalHeadroom) journal.reserve(journal.capacity() * 2);
  if (j.rec.checkpoints.size() == j.rec.checkpoints.capacity())
    j.rec.checkpoints.reserve(j.rec.checkpoints.capacity() * 2);
}

void ProcessEnding() {
  if (j.phase == Phase::Recording) FinishRecording(true);
}

std::optional<std::string> SettingAnswer(const std::string& app, const std::string& section, const std::string& key) {
  if (!j.playback || app != "Orvindel" || section != "Varnel") return std::nullopt;
  if (key == "bit") return std::to_string(j.play.header.colorDepth);
  if (key == "Life") return std::to_string(j.play.header.lifeSetting);
  return std::nullopt;
}

uint64_t StateHash() {
  uint64_t h = kFnvStart;
  ForEachField([&h](const std::string& name, double value) {
    // The harness's own clock (and the live tick) and flip count differ between a recording and its playback.
    if (name == "ms" || name == "tickCount" || name == "flips") return;
    h = Fnv(h, name.data(), name.size());
    if (value == 0) value = 0;  // -0 and 0 are the same state
    h = Fnv(h, &value, sizeof value);
  });
  return h;
}

std::string CheckStartState(const Replay& r) {
  const Header& h = r.header;
  // The header's ship, lives and pad are the ones the game uses: the start state must agree.
  const auto differs = [](const std::string& name, double value, const char* what) {
    return "damaged: its start state's " + name + " (" + std::to_string(value) + ") is not the header's " + what;
  };
  for (const auto& [name, value] : r.startState) {
    // A settings file may hold any whole number of lives or bits (the header's lives are
    // checked as the settings are); every other field must lie in its owner's range.
    const bool fromSettings = name == "lifeSetting" || name == "colorDepth";
    if (std::string why = CheckFieldValue(name, value, !fromSettings); !why.empty())
      return "damaged: its start state's " + why;
    if (name == "shipType" && value != h.ship) return differs(name, value, "ship");
    if (name == "lifeSetting" && value != h.lifeSetting) return differs(name, value, "lives setting");
    if (name == "joyExists" && (value != 0) != ((h.flags & kFlagPad) != 0))
      return "damaged: its start state's joyExists is not the header's pad flag";
  }
  return "";
}

namespace {
// The files besides the stage scripts that the rules read (the boss picture that the
// contact test reads), registered by the game.
std::vector<std::string>& RulesFiles() {
  static std::vector<std::string> files;
  return files;
}
}  // namespace

RulesData::RulesData(const std::string& programPath) {
  RulesFiles().emplace_back(programPath);
  std::sort(RulesFiles().begin(), RulesFiles().end());
}

namespace {
// A file as the data hashes take it: its size (8 bytes), then its bytes; a missing one as size 0.
uint64_t HashFile(uint64_t h, const std::optional<std::string>& bytes) {
  const uint64_t size = bytes ? bytes->size() : 0;
  h = Fnv(h, &size, sizeof size);
  return bytes ? Fnv(h, bytes->data(), bytes->size()) : h;
}
}  // namespace

uint64_t GameDataHash() {
  // The palette decides which colour a picture's pixel becomes at 8 bits.
  uint64_t h = Fnv(kFnvStart, pal::Palette().data(), sizeof(pal::Palette()));
  for (const std::string& name : RulesFiles()) h = HashFile(h, Files().ReadFile(ProgramPath(name)));
  return h;
}

uint64_t StageDataHash() {
  uint64_t h = kFnvStart;
  bool any = false;
  for (const char* name : {"1.std", "1.bsd"}) {
    const auto folder = StageScriptFolder();
    const std::filesystem::path file = folder ? *folder / name : ProgramPath(std::string("\\data\\") + name);
    const std::optional<std::string> bytes = Files().ReadFile(file);
    any = any || bytes.has_value();
    h = HashFile(h, bytes);
  }
  return any ? h : 0;
}

}  // namespace plat::replay
