// replay_keys FILE: the DirectInput scan codes that a replay's journal ever answers as
// down, one a line in hex (0x2c), in order of code. The script tests read it to see
// which keys a game heard.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/program/command_line.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_journal.h"

namespace {

struct Options {
  std::string file;
};

const cmdline::Program<Options> program{"replay_keys",
                                        "FILE",
                                        {},
                                        cmdline::Once<&Options::file, "one replay at a time">,
                                        "Prints the scan codes the replay's journal ever holds down, one a line.\n"};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (std::optional<int> status = cmdline::Parse(program, argc, argv, o)) return *status;
  if (o.file.empty()) return cmdline::Refuse(program, "a replay file is needed");
  std::ifstream in(o.file, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  plat::replay::Replay replay;
  if (std::string why = plat::replay::DecodeReplay(bytes.data(), bytes.size(), replay); !why.empty()) {
    std::fprintf(stderr, "replay_keys: %s: %s\n", o.file.c_str(), why.c_str());
    return 1;
  }
  bool down[256] = {};
  plat::replay::JournalReader reader(replay.journal);
  plat::replay::Event e;
  std::string why;
  while (!reader.AtEnd() && reader.Next(e, why))
    if (e.kind == plat::replay::EventKind::Keys)
      for (int i = 0; i < 256; ++i) down[i] = down[i] || (e.keys[i] & 0x80) != 0;
  for (int i = 0; i < 256; ++i)
    if (down[i]) std::printf("0x%02x\n", i);
  return 0;
}
