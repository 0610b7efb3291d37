// Replays: the platform keeps a journal of every answer it gives the game during a
// game (from the stage's start, which the title's confirmed Start begins, to the
// return to the title, continues included): the clock, the random seed, the
// keyboard and the pad. Played back, the same answers give the same game. The
// game code knows nothing of it: the hooks below sit in the platform's clock,
// random generator, input devices, screen stack, flips and settings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dx.h"
#include "platform/replay/replay_format.h"

namespace plat::replay {

// --- for the executables, before the start-up ---------------------------------

// $XDG_DATA_HOME/Orvindel/Varnel/replays (~/.local/share/... when it is unset or relative).
std::filesystem::path DefaultFolder();
// Records every game from now on into this folder (made when the first replay is written),
// unless the settings say Replays=0 when the game starts.
void RecordInto(const std::filesystem::path& folder);

enum class Viewer {
  Harness,  // as fast as the game runs; ends the process when the replay is over
  Window,   // at the recording's own pace; Escape stops it; the last frame stays until Escape or a close
};
// A replay file's bytes, read no further than kMaxReplayFileBytes: "" and bytes filled,
// else why not ("cannot be read", or larger than any replay).
std::string ReadReplayFile(const std::filesystem::path& file, std::vector<uint8_t>& bytes);
// The whole check a replay from outside (a file, a link, an upload) passes before it is
// played: its size under kMaxReplayFileBytes, DecodeReplay, its stage data against
// StageDataHash() and CheckStartState. "" and out filled, else the sentence naming what is
// wrong (the one `varnel-sim --replay` prints with status 2).
std::string CheckReplay(const uint8_t* data, size_t size, Replay& out);
// Reads a replay to play back in place of the live input from the start-up on; "" when
// it can be played (ReadReplayFile, then CheckReplay), else what is wrong with the file.
// Nothing is recorded, and no setting is written, by a process that plays one back.
std::string PlayFile(const std::filesystem::path& file, Viewer viewer);
// The same for a replay already decoded (the start state is checked here), from the
// title's Start on; StopPlayback ends it where it is, judging nothing (for the fuzzer).
std::string PlayDecoded(Replay replay, Viewer viewer);
void StopPlayback();
bool Playing();

// --- hooks for the platform layer -----------------------------------------------

uint32_t Clock(uint32_t live);  // every tick count the game reads
// The live tick at which a wait until this tick of the game's clock ends (the same in a recording).
uint32_t LiveTick(uint32_t tick);
uint32_t Seed(uint32_t live);                              // every seed Randomize takes
void Keys(uint8_t state[256]);                             // every keyboard state (the live one in, the answer out)
int32_t PadPoll(int32_t liveError);                        // every pad poll: its error number, 0 when it worked
int32_t PadState(dx::JoyState& state, int32_t liveError);  // every pad reading, as Keys, with its error number
// In a playback the recorded pad stands in for any real one: whether there is one.
bool ReplayPad();
void ScreenEntered(const char* name, int depth);  // depth counts the entered screen
void ScreenLeft(int depth);                       // depth after leaving
void Flipped();                                   // after every flip
void BetweenFrames();                             // at every wait: the journal may grow here
void ProcessEnding();                             // the process ends: a game being recorded is written
// While a replay plays, the settings that matter come from it: the value for this key, or nothing.
std::optional<std::string> SettingAnswer(const std::string& app, const std::string& section, const std::string& key);

// The uniform generator's state (random.cpp), which a replay starts from.
uint32_t RandomState();
void SetRandomState(uint32_t state);

// StateHash: the registered fields of the game (not the harness's own), as a checkpoint keeps them.
uint64_t StateHash();
// The two stage scripts the stage will load, hashed; 0 when neither can be read.
uint64_t StageDataHash();
// The other data that can change a game's course, hashed: the palette and every file
// registered below (each as its size, then its bytes; a missing one as size 0).
uint64_t GameDataHash();
// Registers, at static-initialisation time, a program-folder file that the rules read
// ("\\data\\grf\\boss.st1.bmp"): `static plat::replay::RulesData d("...");`
struct RulesData {
  explicit RulesData(const std::string& programPath);
};

// Whether every value of a decoded replay's start state can be applied: each names a
// settable field of this build and fits it (finite, whole for an integer, in its type's
// range), and the ship, lives and pad agree with the header. "" or a sentence naming the field.
std::string CheckStartState(const Replay& replay);

}  // namespace plat::replay
