// fuzz_game_seed REPLAY STAGE: the game fuzzer's journal (game_journal.h) that plays the
// game a replay recorded, from the start-up: Z skips the logo, Z (with X for ship B)
// starts the stage, and from the stage's first frame on the keys and the pad follow the
// recording's, frame by frame, for as long as the fuzzer plays. STAGE is the name of the
// test stage the recording played (game_journal.h's kStages), or "shipped". The journal
// goes to standard output as hexadecimal text, as the seed corpus keeps it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game_journal.h"
#include "platform/game_keys.h"
#include "platform/program/command_line.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_journal.h"

namespace {

struct Options {
  std::vector<std::string> words;
};

const cmdline::Program<Options> program{
    "fuzz_game_seed",
    "REPLAY STAGE",
    {},
    [](Options& o, const std::string& word) {
      o.words.push_back(word);
      return o.words.size() > 2 ? std::string("a replay and a stage name only") : std::string();
    },
    "Writes the game fuzzer's journal that plays the replay's game from the start-up, as hexadecimal text.\n"};

// The frame of the journal at which the stage has begun: the logo is skipped in frame 0,
// the title's Start is held in frames 3 and 4.
constexpr int32_t kStageFrame = 5;

fuzz::JournalState Prefix(uint16_t keys, int32_t frames) {
  fuzz::JournalState s;
  s.keys = keys;
  s.frames = frames;
  return s;
}

uint16_t Bit(uint8_t key) {
  const auto* at = std::find(std::begin(plat::keys::kRead), std::end(plat::keys::kRead), key);
  return static_cast<uint16_t>(1u << (at - std::begin(plat::keys::kRead)));
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (std::optional<int> status = cmdline::Parse(program, argc, argv, o)) return *status;
  if (o.words.size() != 2) return cmdline::Refuse(program, "a replay and a stage name are needed");
  std::ifstream in(o.words[0], std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  plat::replay::Replay replay;
  if (std::string why = plat::replay::DecodeReplay(bytes.data(), bytes.size(), replay); !why.empty()) {
    std::fprintf(stderr, "fuzz_game_seed: %s: %s\n", o.words[0].c_str(), why.c_str());
    return 1;
  }
  fuzz::Journal j;
  const std::string stage = o.words[1] == "shipped" ? "" : o.words[1];
  j.stage = static_cast<int32_t>(std::find(fuzz::kStages.begin(), fuzz::kStages.end(), stage) - fuzz::kStages.begin());
  if (j.stage >= static_cast<int32_t>(fuzz::kStages.size()))
    return cmdline::Refuse(program, "no stage of the game fuzzer is named " + o.words[1]);
  j.colorDepth = replay.header.colorDepth;
  j.life = replay.header.lifeSetting;
  j.pad = (replay.header.flags & plat::replay::kFlagPad) != 0;
  const uint16_t start = Bit(plat::keys::Z) | (replay.header.ship != 0 ? Bit(plat::keys::X) : 0);
  j.states = {Prefix(Bit(plat::keys::Z), 1), Prefix(0, 2), Prefix(start, 2)};

  // Every reading of the recording at the frame its clock falls in; the last one of a frame holds.
  std::vector<fuzz::JournalState> frames(fuzz::kMaxFrames - kStageFrame);
  fuzz::JournalState now, held;
  int32_t filled = 0;
  bool started = false;
  uint32_t t0 = 0, clock = 0;
  plat::replay::JournalReader reader(replay.journal);
  plat::replay::Event e;
  std::string why;
  while (!reader.AtEnd() && reader.Next(e, why)) {
    if (e.kind == plat::replay::EventKind::Clock) {
      clock = e.value;
      if (!started) t0 = clock;
      started = true;
    } else if (e.kind == plat::replay::EventKind::Keys) {
      now.keys = 0;
      for (size_t k = 0; k < std::size(plat::keys::kRead); ++k)
        if ((e.keys[plat::keys::kRead[k]] & 0x80) != 0) now.keys |= static_cast<uint16_t>(1u << k);
    } else if (e.kind == plat::replay::EventKind::PadState && e.error == 0) {
      now.padX = e.pad.x;
      now.padY = e.pad.y;
      now.buttons = static_cast<uint8_t>(e.pad.buttons);
    } else {
      continue;
    }
    const auto at = static_cast<int32_t>((clock - t0) / fuzz::kFrameMs);
    if (at >= static_cast<int32_t>(frames.size())) break;
    for (; filled < at; ++filled) frames[static_cast<size_t>(filled)] = held;
    held = now;
  }
  for (; filled < static_cast<int32_t>(frames.size()); ++filled) frames[static_cast<size_t>(filled)] = held;
  for (const fuzz::JournalState& f : frames) {
    fuzz::JournalState& last = j.states.back();
    if (j.states.size() > 3 && last.keys == f.keys && last.buttons == f.buttons && last.padX == f.padX &&
        last.padY == f.padY) {
      ++last.frames;
    } else {
      j.states.push_back(f);
      j.states.back().frames = 1;
    }
  }

  const std::vector<uint8_t> out = fuzz::WriteJournal(j);
  std::printf("# the game of %s, from the start-up\n", std::filesystem::path(o.words[0]).filename().c_str());
  for (size_t i = 0; i < out.size(); ++i)
    std::printf("%02X%s", out[i], i % 32 == 31 || i + 1 == out.size() ? "\n" : "");
  return 0;
}
