// Replay files on raw bytes, read twice: as they are, and resealed (a format and rules
// version this build reads, and a checksum made good), so that the fuzzer reaches past
// the checksum into the lengths, the start state, the packed journal and its events.
// Reading never crashes or hangs; a file that reads writes back to the same bytes'
// meaning. A file whose start state is accepted is then played as a playback plays it
// after the title's Start: the start state applied, what the title leaves set, and the
// stage run on the journal's answers for its first kFramesPlayed frames, until it
// departs or ends, without undefined behaviour. A golden replay matches every
// checkpoint in them. The game's data comes from the program folder that
// fuzz::ProgramFolder names (VARNEL_FUZZ_PROGRAM, which fuzz/run.sh sets).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "fuzz_support.h"
#include "gfx/DR7Mdl.h"
#include "input/DDIMdl.h"
#include "io/screen_io.h"
#include "platform/internal.h"
#include "platform/null_backend.h"
#include "platform/pixels/png_write.h"
#include "platform/platform.h"
#include "platform/replay/replay.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_journal.h"
#include "platform/replay/rules_version.h"
#include "screens/menu_rules.h"
#include "screens/title_state.h"
#include "shell/asset_loading.h"
#include "shell/asset_table.h"
#include "shell/assets.h"
#include "shell/settings.h"
#include "stage/pacing.h"
#include "stage/script_paths.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"
#include "stagedata/stage_loader.h"

namespace {

constexpr uint32_t kFramesPlayed = 120;        // two checkpoints
constexpr size_t kJournalPlayed = 256u << 10;  // a longer journal is read once, not played

// A playback's end (a departure or the recording's end) ends the process in the game;
// here it ends the play.
struct PlayEnded {
  int status;
};
// Its clock moves only when the game waits, and a wait is over at once.
class PlayingBackend final : public plat::NullBackend {
 public:
  void MessageBox(const std::string&, const std::string&) override {}
  [[noreturn]] void EndProcess(int status) override { throw PlayEnded{status}; }
  uint32_t Ticks() override { return now_; }
  void Wait() override { ++now_; }
  void WaitUntil(uint32_t tick) override {
    if (static_cast<int32_t>(tick - now_) > 0) now_ = tick;
  }

 private:
  uint32_t now_ = 0;
};

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  static PlayingBackend backend;
  plat::InstallBackend(&backend);
  plat::pathOverrides().programFolder = fuzz::ProgramFolder(VARNEL_FUZZ_PROGRAM);
  devices.dxRoot = dx::CreateDirectX7();
  devices.ddObject = devices.dxRoot->DirectDrawCreate("");
  devices.ddObject->SetDisplayMode(640, 480, 8, 0, 0);
  DR7Mdl::InitSurface();
  DDIMdl::InitKeyBord(devices.keyDevice);
  AssetLoading::LoadRulesAssets(assets, plat::ProgramPath("\\data\\grf"));
}

// Plays the decoded replay from the stage's start, as a playback does after the title.
void Play(plat::replay::Replay r) {
  using namespace plat::replay;
  // The recording cut to the frames played: a game that shows them all without departing
  // has matched every checkpoint in them.
  r.header.frames = std::min(r.header.frames, kFramesPlayed);
  r.checkpoints.resize(std::min<size_t>(r.checkpoints.size(), r.header.frames / kCheckpointEvery));
  SetUpOnce();
  const Header h = r.header;
  if (!PlayDecoded(std::move(r), Viewer::Harness).empty()) return;
  // What the title and the settings would have set from the replay.
  stage.shipType = h.ship;
  settings.lifeSetting = h.lifeSetting;
  titleMenu.repeatDelay = MenuRules::kRepeatPasses;  // the Start that began the game
  devices.joyDevice.reset();
  devices.joyExists = 0;
  if (h.flags & kFlagPad) DDIMdl::InitJoyPad(devices.joyDevice, devices.joyExists);
  try {
    plat::ScreenScope scope("stage");  // applies the start state
    // Frames are flips since the stage was entered, as the playback counts them: the
    // set-up below shows one too.
    const uint64_t first = plat::display().flips;
    StageSteps::ResetStage();
    LoadStageScript(StageSteps::StageScriptPath("1.std"));
    stage.bossScriptPath = StageSteps::StageScriptPath("1.bsd");
    const auto shown = [first] { return static_cast<uint32_t>(plat::display().flips - first); };
    while (shown() < kFramesPlayed) {
      StagePacing::PaceFrame();
      const JoyReading pad = StageSteps::FrameSteps(ScreenIO::ReadPad);
      if (StageSteps::GameOverCheck() || StageSteps::PauseCheck(pad) || StageSteps::ClearCheck()) break;
      StageSteps::DrawStatusLine();
      ScreenIO::Flip();
    }
    StopPlayback();  // leaving the stage now judges nothing
    if (std::getenv("VARNEL_FUZZ_TRACE"))
      std::fprintf(stderr, "played %u frames, %u checkpoints matched\n", shown(), shown() / kCheckpointEvery);
  } catch (const PlayEnded&) {
    // departed or ended: the verdict is the playback's business, not a broken rule
  }
}

// Whether two journals give the same events, read as a playback reads them.
bool SameEvents(const plat::replay::PackedJournal& a, const plat::replay::PackedJournal& b) {
  using namespace plat::replay;
  JournalReader ra(a), rb(b);
  Event ea, eb;
  std::string why;
  while (!ra.AtEnd() && !rb.AtEnd()) {
    if (!ra.Next(ea, why) || !rb.Next(eb, why)) return false;
    if (ea.kind != eb.kind || ea.value != eb.value || ea.error != eb.error || ea.pad != eb.pad ||
        (ea.kind == EventKind::Keys && std::memcmp(ea.keys, eb.keys, 256) != 0))
      return false;
  }
  return ra.AtEnd() && rb.AtEnd();
}

void CheckOne(const std::vector<uint8_t>& file) {
  using namespace plat::replay;
  Replay r;
  const std::string why = DecodeReplay(file.data(), file.size(), r);
  if (!why.empty()) return;
  // A journal longer than a played one was read through once by the decoding: reading it
  // again (as the checks below do, up to four times) tells nothing new and takes seconds.
  if (r.journal.size > kJournalPlayed) return;
  if (!CheckJournal(r.journal).empty()) fuzz::Fail("a replay that reads holds a journal that does not");
  // Written again, it reads back the same.
  const std::vector<uint8_t> again = EncodeReplay(r);
  Replay back;
  if (const std::string w = DecodeReplay(again.data(), again.size(), back); !w.empty())
    fuzz::Fail("a replay written again does not read: " + w);
  if (!SameEvents(back.journal, r.journal) || back.checkpoints != r.checkpoints ||
      back.startState.size() != r.startState.size() || back.header.frames != r.header.frames ||
      back.header.finalScore != r.header.finalScore)
    fuzz::Fail("a replay written again reads differently");
  Play(std::move(r));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  CheckOne(file);
  if (file.size() >= plat::replay::kHeaderBytes + 4) {
    // A format this build reads (format 2 with this build's rules version, unless it is format 1).
    if (file[9] != 0 || file[8] != 1) {
      file[8] = static_cast<uint8_t>(plat::replay::kFormatVersion), file[9] = 0;
      for (int i = 0; i < 4; ++i) file[12 + i] = static_cast<uint8_t>(plat::replay::kRulesVersion >> (8 * i));
    }
    const uint32_t crc = plat::Crc32(file.data(), file.size() - 4);
    for (int i = 0; i < 4; ++i) file[file.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
    CheckOne(file);
  }
  return 0;
}
