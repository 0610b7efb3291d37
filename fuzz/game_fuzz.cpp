// The game itself under the fuzzer: every input is a journal (game_journal.h) played
// against the real game from its start-up (Form1::Main, as varnel-sim runs it) on the
// headless backend. At every frame shown the registered fields must lie in the ranges
// their owners declare and the tables must keep their rules, the screens running must
// be the game's own, and no stretch without a frame may last longer than its screen's
// rules allow. When the journal runs out the window is closed; the unload then ends
// the run by throwing out of the backend's EndProcess, and the next input starts the
// game again in the same process.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "game_journal.h"
#include "platform/files/decoded_files.h"
#include "platform/game_keys.h"
#include "platform/headless/headless.h"
#include "platform/input/input_virtual_pads.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/replay/replay.h"
#include "shell/Form1.h"

namespace {

// Virtual milliseconds the unload may take after the close, and polls without a wait.
constexpr uint32_t kShutdownLimit = 10000;
constexpr uint64_t kPollLimit = 2000000;

// The longest stretch without a frame shown that a screen's rules allow, in virtual ms;
// 0 for no bound. The logo shows one frame for up to 5 s; a title or options pass lasts
// 30 ms; the stage releases a frame every 33 1/3 ms, late ones at once; the continue
// prompt redraws in every pass. The pause and the results show one frame and wait for
// the player. Every screen also waits, without drawing, while a control that
// WaitKeyRelease waits for is held: that time does not count.
uint32_t StretchLimit(const std::string& screen) {
  struct Limit {
    const char* screen;
    uint32_t ms;
  };
  static constexpr Limit kLimits[] = {{"startup", 100}, {"logo", 5001},  {"title", 31}, {"options", 31},
                                      {"stage", 35},    {"continue", 2}, {"pause", 0},  {"results", 0}};
  for (const Limit& l : kLimits)
    if (screen == l.screen) return l.ms;
  return 1;  // between two screen routines
}

struct Setup {
  plat::HeadlessBackend* backend = nullptr;
  uint32_t randomState = 0;
  std::filesystem::path stageFolders;
};

// The program folder and the built test stages: the environment's, or this build's.
std::filesystem::path FromEnvironment(const char* variable, const char* fallback) {
  const char* v = std::getenv(variable);
  return v && *v ? std::filesystem::path(v) : std::filesystem::path(fallback);
}

Setup& Once() {
  static Setup setup = [] {
    Setup s;
    s.backend = &plat::UseHeadlessBackend();
    // Every start-up decodes the same pictures and waves: once is enough.
    plat::decodedFiles().keep = true;
    s.randomState = plat::replay::RandomState();
    s.stageFolders = FromEnvironment("VARNEL_FUZZ_STAGES", VARNEL_FUZZ_STAGES);
    auto& paths = plat::pathOverrides();
    paths.programFolder = fuzz::ProgramFolder(VARNEL_FUZZ_PROGRAM);
    paths.settingsFile = fuzz::Scratch() / "settings.ini";
    // Files in memory: the program folder's and the test stages' are read from the disk
    // once, at their first use; the settings never reach the disk.
    fuzz::Files().KeepFromDisk(*paths.programFolder);
    fuzz::Files().KeepFromDisk(s.stageFolders);
    return s;
  }();
  return setup;
}

class GameDriver final : public plat::Driver {
 public:
  GameDriver(plat::HeadlessBackend& backend, const fuzz::Journal& journal)
      : backend_(backend), journal_(journal), frames_(journal.Frames()) {}

  void OnWait() override {
    const uint32_t ms = backend_.Ms();
    Apply(static_cast<int32_t>(ms / fuzz::kFrameMs));
    if ((Frame() >= frames_ || plat::display().flips >= fuzz::kMaxFlips) && !closing_) {
      closing_ = true;
      closeMs_ = ms;
      backend_.RequestClose();
    }
    if (closing_ && ms - closeMs_ > kShutdownLimit) Fail("the shutdown did not finish in time");
    if (ReleaseHeld()) stretchFrom_ = ms;
    const uint32_t limit = StretchLimit(plat::CurrentScreen());
    if (limit != 0 && ms - stretchFrom_ > limit)
      Fail("no frame shown for " + std::to_string(ms - stretchFrom_) + " ms, more than the " + std::to_string(limit) +
           " ms its screen allows");
  }
  void OnFrame() override {
    stretchFrom_ = backend_.Ms();
    // The start-up log's lines are shown too, but only a flip ends a frame of the game.
    if (unwinding_ || plat::display().flips == checkedFlips_) return;
    checkedFlips_ = plat::display().flips;
    if (std::string why = plat::CheckFields(); !why.empty()) Fail(why);
  }
  void OnScreen() override {
    stretchFrom_ = backend_.Ms();
    if (unwinding_) return;
    if (trace_) std::fprintf(stderr, "  frame %d: %s\n", Frame(), *plat::CurrentScreen() ? plat::CurrentScreen() : "-");
    if (std::string why = plat::CheckScreens(); !why.empty()) Fail(why);
  }
  [[noreturn]] void Runaway(uint64_t polls) override {
    Fail(std::to_string(polls) + " polls of the clock or devices without a wait");
  }
  int OnExit(int status) override {
    // The error report: a platform error reached the top of the game.
    if (status != 0) {
      const auto& m = backend_.Messages();
      Fail("the game ended with status " + std::to_string(status) + (m.empty() ? "" : ": " + m.back()));
    }
    unwinding_ = true;  // from here the game's stack unwinds: its screens end without a frame
    if (trace_)
      std::fprintf(stderr, "  frame %d: closed; score %g, livesLeft %g, bossActive %g, bossY %g, stageCleared %g\n",
                   Frame(), *plat::ReadField("score"), *plat::ReadField("livesLeft"), *plat::ReadField("bossActive"),
                   *plat::ReadField("bossY"), *plat::ReadField("stageCleared"));
    return status;
  }

 private:
  int32_t Frame() const { return static_cast<int32_t>(backend_.Ms() / fuzz::kFrameMs); }

  // Holds the journal's state for this frame, changing the keys and the pad only where it changed.
  void Apply(int32_t frame) {
    while (state_ < journal_.states.size() && frame >= stateEnd_) {
      const fuzz::JournalState& s = journal_.states[state_++];
      stateEnd_ += s.frames;
      Hold(s);
    }
    if (frame >= stateEnd_) Hold(fuzz::JournalState{});  // past the journal's end: nothing held
  }
  void Hold(const fuzz::JournalState& s) {
    for (size_t k = 0; k < std::size(plat::keys::kRead); ++k)
      if (((s.keys ^ held_.keys) >> k & 1) != 0) backend_.SetKey(plat::keys::kRead[k], (s.keys >> k & 1) != 0);
    if (journal_.pad) {
      if (s.padX != held_.padX) Pad({"x", std::to_string(s.padX)});
      if (s.padY != held_.padY) Pad({"y", std::to_string(s.padY)});
      for (int b = 0; b < 8; ++b)
        if (((s.buttons ^ held_.buttons) >> b & 1) != 0)
          Pad({(s.buttons >> b & 1) != 0 ? "down" : "up", std::to_string(b)});
    }
    held_ = s;
  }
  void Pad(const std::vector<std::string>& words) {
    if (std::string why = plat::ApplyPadWords(words); !why.empty()) Fail("the pad: " + why);
  }
  // A control that WaitKeyRelease waits for: Z, V, or pad buttons 0 to 4.
  bool ReleaseHeld() const {
    return Held(plat::keys::Z) || Held(plat::keys::V) || (journal_.pad && (held_.buttons & 0x1F) != 0);
  }
  bool Held(uint8_t key) const {
    const auto* at = std::find(std::begin(plat::keys::kRead), std::end(plat::keys::kRead), key);
    return (held_.keys >> (at - std::begin(plat::keys::kRead)) & 1) != 0;
  }

  [[noreturn]] void Fail(const std::string& why) const {
    const char* screen = plat::CurrentScreen();
    fuzz::Fail("frame " + std::to_string(Frame()) + " (" + std::to_string(backend_.Ms()) + " ms, flip " +
               std::to_string(plat::display().flips) + ", screen " + (*screen ? screen : "(none)") + "): " + why);
  }

  plat::HeadlessBackend& backend_;
  const fuzz::Journal& journal_;
  const int32_t frames_;
  size_t state_ = 0;
  int32_t stateEnd_ = 0;
  fuzz::JournalState held_{};
  uint32_t stretchFrom_ = 0;
  int32_t checkedFlips_ = 0;
  bool closing_ = false, unwinding_ = false;
  // VARNEL_FUZZ_TRACE=1: the screens each input reaches, on standard error (for making seeds).
  const bool trace_ = std::getenv("VARNEL_FUZZ_TRACE") != nullptr;
  uint32_t closeMs_ = 0;
};

// The settings the start-up reads, and the devices and stage the journal names.
void Prepare(const Setup& setup, const fuzz::Journal& j) {
  plat::SaveSetting("Orvindel", "Varnel", "bit", std::to_string(j.colorDepth));
  plat::SaveSetting("Orvindel", "Varnel", "Life", std::to_string(j.life));
  const std::filesystem::path stage = setup.stageFolders / fuzz::kStages[static_cast<size_t>(j.stage)];
  plat::pathOverrides().stageScripts =
      j.stage != 0 && std::filesystem::exists(stage / "1.std") ? std::optional(stage) : std::nullopt;
  if (j.pad && plat::VirtualPadCount() == 0) {
    if (std::string why = plat::AttachVirtualPad(plat::PadShape{}); !why.empty()) fuzz::Fail(why);
  } else if (!j.pad && plat::VirtualPadCount() != 0) {
    plat::DetachVirtualPads();
  }
  // The pad at rest, whatever the input before left held.
  if (j.pad && !plat::ApplyPadWords({"x", "0"}).empty()) fuzz::Fail("cannot centre the pad");
  if (j.pad && !plat::ApplyPadWords({"y", "0"}).empty()) fuzz::Fail("cannot centre the pad");
  if (j.pad && !plat::ApplyPadWords({"up", "0", "1", "2", "3", "4", "5", "6", "7"}).empty())
    fuzz::Fail("cannot release the pad's buttons");
  plat::replay::SetRandomState(setup.randomState);
  plat::display().flips = 0;
  plat::ReopenWindow();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup& setup = Once();
  const fuzz::Journal journal = fuzz::ReadJournal(data, size);
  plat::HeadlessBackend& backend = *setup.backend;
  backend.Reset();
  backend.SetEndThrows(true);
  backend.SetPollLimit(kPollLimit);
  backend.SetClockStart(journal.clockStart);
  Prepare(setup, journal);
  GameDriver driver(backend, journal);
  backend.SetHarness(&driver);
  try {
    plat::EndProcess(Form1::Main());
  } catch (const plat::ProcessEnded&) {}
  // What the game left with the backend (the copy of the last frame shown) goes with the
  // input that made it, so that libFuzzer sees as many frees as allocations in a game.
  backend.Reset();
  return 0;
}
