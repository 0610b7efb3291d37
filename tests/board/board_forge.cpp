// board_forge MODE IN OUT: a replay made from a real one as a cheat or a fault would make
// it, each one well formed with its checksum made good, for the board's tests.
//   score      the header claims 1000 points more than the game reached
//   stopclock  the clock stops a few seconds into the stage and never advances again: every
//              clock reading after that answers the same tick (the other answers as recorded),
//              then as many more readings of it as the frames allow
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/replay/replay_format.h"
#include "platform/replay/replay_journal.h"
#include "platform/replay/replay_pack.h"

using namespace plat::replay;

namespace {

constexpr uint32_t kFrozenAfterMs = 3000;
constexpr uint32_t kReadingsPerFrame = 32;  // well within what a frame may write

std::vector<uint8_t> StopClock(const std::vector<uint8_t>& journal, uint32_t frames) {
  std::vector<uint8_t> out;
  JournalWriter w(out);
  JournalReader r(journal.data(), journal.size());
  Event e;
  std::string why;
  uint32_t first = 0;
  bool seen = false;
  std::optional<uint32_t> frozen;
  while (!r.AtEnd() && r.Next(e, why)) {
    switch (e.kind) {
      case EventKind::Clock:
        if (!seen) first = e.value, seen = true;
        if (e.value - first >= kFrozenAfterMs) {
          if (!frozen) frozen = e.value;
          w.Clock(*frozen);
        } else {
          w.Clock(e.value);
        }
        break;
      case EventKind::Seed: w.Seed(e.value); break;
      case EventKind::Keys: w.Keys(e.keys); break;
      case EventKind::PadPoll: w.PadPoll(e.error); break;
      case EventKind::PadState: w.PadState(e.pad, e.error); break;
    }
  }
  // Then as many readings of the stopped clock as the frames allow, for a game that waits on it.
  for (uint64_t i = 0; frozen && i < uint64_t{kReadingsPerFrame} * frames; ++i) w.Clock(*frozen);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: board_forge score|stopclock IN OUT\n");
    return 2;
  }
  const std::string mode = argv[1];
  std::ifstream in(argv[2], std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Replay r;
  if (std::string why = DecodeReplay(bytes.data(), bytes.size(), r); !why.empty()) {
    std::fprintf(stderr, "board_forge: %s: %s\n", argv[2], why.c_str());
    return 1;
  }
  if (mode == "score") {
    r.header.finalScore += 1000;
  } else if (mode == "stopclock") {
    // A golden replay's journal, unpacked whole: a file of ours, small.
    std::vector<uint8_t> journal;
    if (!Unpack(r.journal.packed.data(), r.journal.packed.size(), r.journal.size, journal)) {
      std::fprintf(stderr, "board_forge: %s: its journal does not unpack\n", argv[2]);
      return 1;
    }
    r.journal = PackedJournal::Of(StopClock(journal, r.header.frames));
  } else {
    std::fprintf(stderr, "board_forge: unknown mode %s\n", mode.c_str());
    return 2;
  }
  const std::vector<uint8_t> out = EncodeReplay(r);
  std::ofstream(argv[3], std::ios::binary).write(reinterpret_cast<const char*>(out.data()), out.size());
  return 0;
}
