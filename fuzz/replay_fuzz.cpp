// Replay files on raw bytes, read twice: as they are, and resealed (this build's rules
// identifier and a checksum made good), so that the fuzzer reaches past the checksum
// into the lengths, the start state, the packed journal and its events. Reading never
// crashes or hangs; a file that reads writes back to the same bytes' meaning.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/png_write.h"
#include "platform/replay_format.h"
#include "platform/rules_version.h"

namespace {

void CheckOne(const std::vector<uint8_t>& file) {
  using namespace plat::replay;
  Replay r;
  const std::string why = DecodeReplay(file.data(), file.size(), r);
  if (!why.empty()) return;
  if (!CheckJournal(r.journal, r.header.version).empty())
    fuzz::Fail("a replay that reads holds a journal that does not");
  // Written again, it reads back the same; the writer writes only the present format, whose
  // journals hold fewer kinds of events than format 1's, so an older file is not rewritten.
  if (r.header.version != kFormatVersion) return;
  const std::vector<uint8_t> again = EncodeReplay(r);
  Replay back;
  if (const std::string w = DecodeReplay(again.data(), again.size(), back); !w.empty())
    fuzz::Fail("a replay written again does not read: " + w);
  if (back.journal != r.journal || back.checkpoints != r.checkpoints || back.startState.size() != r.startState.size() ||
      back.header.frames != r.header.frames || back.header.finalScore != r.header.finalScore)
    fuzz::Fail("a replay written again reads differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseSilentBackend();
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
