/*
 * Turns a replay into one block of bytes and back. The layout is a fixed header, the checkpoints,
 * the start state, the packed journal and a closing CRC-32, with the header holding the size or
 * count of each variable part. EncodeReplay appends fields strictly in that order, while
 * DecodeReplay reads them at fixed offsets, so a change to one needs the same change in the other.
 * The decoder reports failure as text and success as an empty string, and before accepting a file
 * it has CheckJournal walk the unpacked events.
 */
#include "platform/replay_format.h"

#include <algorithm>
#include <cstring>

#include "platform/png_write.h"
#include "platform/replay_journal.h"
#include "platform/replay_pack.h"

namespace plat::replay {

namespace {

// Lowest byte first, whatever the machine's own order: 0x1234 in 2 bytes becomes 34 12. Bits above
// the given width are dropped.
void Put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The inverse of Put. It checks no bounds, so the caller must know that the bytes exist. Each byte
// is widened before the shift because shifting an int by 32 or more is undefined.
uint64_t Get(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return v;
}

std::string Hex(uint64_t v) {
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

}  // namespace

std::vector<uint8_t> EncodeReplay(const Replay& r) {
  const Header& h = r.header;
  const std::vector<uint8_t> packed = Pack(r.journal);

  std::vector<uint8_t> out;
  out.reserve(kHeaderBytes + r.checkpoints.size() * 8 + packed.size() + 4);
  for (char c : kMagic) out.push_back(static_cast<uint8_t>(c));
  Put(out, h.version, 2);
  Put(out, h.flags, 2);
  Put(out, h.rules, 8);
  Put(out, h.stageData, 8);
  Put(out, h.ship, 1);
  Put(out, h.colorDepth, 1);
  // Fills bytes 30 and 31, so that the next field starts at 32, where the decoder looks for it.
  Put(out, 0, 2);
  Put(out, static_cast<uint32_t>(h.lifeSetting), 4);
  Put(out, static_cast<uint64_t>(h.date), 8);
  Put(out, h.randomState, 4);
  Put(out, static_cast<uint32_t>(h.finalScore), 4);
  Put(out, h.frames, 4);
  Put(out, r.checkpoints.size(), 4);
  Put(out, r.journal.size(), 4);
  Put(out, packed.size(), 4);
  // Built apart from the output because its size goes into the header, ahead of its contents. Each
  // record is a length byte, the name and the 8 bytes of a double: a 2-letter name takes 11 bytes.
  std::vector<uint8_t> state;
  for (const auto& [name, value] : r.startState) {
    const size_t n = std::min<size_t>(name.size(), 255);
    state.push_back(static_cast<uint8_t>(n));
    state.insert(state.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n));
    uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    Put(state, bits, 8);
  }
  Put(out, state.size(), 4);
  for (uint64_t c : r.checkpoints) Put(out, c, 8);
  out.insert(out.end(), state.begin(), state.end());
  out.insert(out.end(), packed.begin(), packed.end());
  // Must come last: it covers every byte before it, header included.
  Put(out, Crc32(out.data(), out.size()), 4);
  return out;
}

// Assigns out only on success; after a failure the caller's replay is as it was.
std::string DecodeReplay(const uint8_t* data, size_t size, uint64_t rules, Replay& out) {
  if (size == 0) return "empty: the file has no bytes at all";
  if (size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0)
    return size < sizeof kMagic && std::memcmp(data, kMagic, size) == 0 ? "truncated: it ends inside the header"
                                                                        : "not a Varnel replay (no replay signature)";
  // Ten bytes reach just past the version at 8 and 9. The version is judged before the rest of the
  // header, so a newer format is reported as such whatever its header length.
  if (size < 10) return "truncated: it ends inside the header";
  Header h;
  h.version = static_cast<uint16_t>(Get(data + 8, 2));
  if (h.version > kFormatVersion)
    return "made by a newer Varnel (replay format " + std::to_string(h.version) + "; this build reads up to " +
           std::to_string(kFormatVersion) + ")";
  if (h.version == 0) return "damaged: format version 0 does not exist";
  if (size < kHeaderBytes + 4) return "truncated: it ends inside the header";

  const uint64_t checkpoints = Get(data + 56, 4), journalBytes = Get(data + 60, 4), packedBytes = Get(data + 64, 4);
  const uint64_t stateBytes = Get(data + 68, 4);
  // The parts are 32-bit numbers summed in 64 bits, so the total cannot wrap. Requiring an exact
  // match with size keeps the section reads below inside the data.
  const uint64_t expected = kHeaderBytes + checkpoints * 8 + stateBytes + packedBytes + 4;
  if (expected > size)
    return "truncated: " + std::to_string(size) + " bytes of the " + std::to_string(expected) + " its header announces";
  if (expected < size) return "damaged: " + std::to_string(size - expected) + " bytes more than its header announces";
  if (Get(data + size - 4, 4) != Crc32(data, size - 4)) return "damaged: its checksum does not match its contents";

  h.flags = static_cast<uint16_t>(Get(data + 10, 2));
  h.rules = Get(data + 12, 8);
  h.stageData = Get(data + 20, 8);
  h.ship = data[28];
  h.colorDepth = data[29];
  h.lifeSetting = static_cast<int32_t>(Get(data + 32, 4));
  h.date = static_cast<int64_t>(Get(data + 36, 8));
  h.randomState = static_cast<uint32_t>(Get(data + 44, 4));
  h.finalScore = static_cast<int32_t>(Get(data + 48, 4));
  h.frames = static_cast<uint32_t>(Get(data + 52, 4));
  // Comes before the range checks, so a file with other rules gets this answer and not "damaged".
  if (h.rules != rules)
    return "recorded by a build with other game rules (rules " + Hex(h.rules) + ", this build " + Hex(rules) + ")";

  // Well-formed files only from here on: a writer with these rules never makes these.
  if (h.ship > 1) return "damaged: ship " + std::to_string(h.ship) + " does not exist";
  if (h.colorDepth != 8 && h.colorDepth != 16 && h.colorDepth != 24 && h.colorDepth != 32)
    return "damaged: colour depth " + std::to_string(h.colorDepth) + " is not a display mode";
  if ((h.flags & ~(kFlagPad | kFlagEndedEarly)) != 0) return "damaged: unknown header flags";
  if (h.frames > kMaxFrames) return "damaged: " + std::to_string(h.frames) + " frames is more than a day of play";
  // The division rounds down: a game shorter than one interval has no checkpoints.
  if (checkpoints != h.frames / kCheckpointEvery)
    return "damaged: " + std::to_string(checkpoints) + " checkpoints for " + std::to_string(h.frames) + " frames";
  // Limits the announced unpacked size before Unpack is given it.
  if (journalBytes > kMaxJournalBytes) return "damaged: its journal is larger than any game writes";

  Replay r;
  r.header = h;
  r.checkpoints.resize(checkpoints);
  for (uint64_t i = 0; i < checkpoints; ++i) r.checkpoints[i] = Get(data + kHeaderBytes + 8 * i, 8);
  const uint8_t* state = data + kHeaderBytes + checkpoints * 8;
  for (uint64_t at = 0; at < stateBytes;) {
    const size_t n = state[at];
    // The loop keeps at below stateBytes, so the subtraction cannot wrap. With n = 2 a record
    // needs 11 bytes; if 10 are left, it is refused before its value is read.
    if (n == 0 || stateBytes - at < 1 + n + 8) return "damaged: its start state is cut";
    double value = 0;
    const uint64_t bits = Get(state + at + 1 + n, 8);
    std::memcpy(&value, &bits, 8);
    r.startState.emplace_back(std::string(reinterpret_cast<const char*>(state + at + 1), n), value);
    at += 1 + n + 8;
  }
  const uint8_t* packed = state + stateBytes;
  if (!Unpack(packed, packedBytes, journalBytes, r.journal)) return "damaged: its journal does not unpack";
  if (std::string why = CheckJournal(r.journal); !why.empty()) return "damaged: " + why;
  out = std::move(r);
  return "";
}

// Decodes the events one after another, keeping none, and stops at the first the reader refuses,
// returning the reader's reason.
std::string CheckJournal(const std::vector<uint8_t>& journal) {
  JournalReader reader(journal.data(), journal.size());
  Event e;
  std::string why;
  while (!reader.AtEnd())
    if (!reader.Next(e, why)) return why;
  return "";
}

}  // namespace plat::replay
