/*
 * Turns a decoded replay into the bytes of one file and back: a fixed header, the checkpoints, the
 * start state, the packed journal, then a checksum of everything before it. EncodeReplay writes
 * the current format only, and first passes a journal that is not yet reduced to the game's keys
 * through KeepGameKeys. DecodeReplay reads both formats through a table of offsets, and each of
 * its steps relies on the checks before it: signature, version, sizes, checksum, field values,
 * start state, and last the journal's events. A failure is returned as a sentence and an empty
 * string means success.
 */
#include "platform/replay/replay_format.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/pixels/png_write.h"
#include "platform/replay/replay_journal.h"
#include "platform/replay/replay_pack.h"

namespace plat::replay {

namespace {

// Low byte first whatever the machine, so 0x1234 in 2 bytes goes out as 34 12. Bits above the
// given count are dropped.
void Put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The inverse of Put. Each byte is widened before the shift, because as an int it could not be
// shifted by 32 or more.
uint64_t Get(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return v;
}

}  // namespace

std::vector<uint8_t> EncodeReplay(const Replay& r) {
  const Header& h = r.header;
  // Converted only when needed. The result needs a variable of its own, since the references below
  // point into it until the file is built.
  const PackedJournal journal = r.journal.gameKeysOnly ? PackedJournal{} : PackedJournal::Of(KeepGameKeys(r.journal));
  const PackedJournal& written = r.journal.gameKeysOnly ? r.journal : journal;
  const std::vector<uint8_t>& packed = written.packed;
  std::vector<uint8_t> state;
  for (const auto& [name, value] : r.startState) {
    const size_t n = std::min<size_t>(name.size(), 255);
    state.push_back(static_cast<uint8_t>(n));
    state.insert(state.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n));
    // The double's bit pattern is stored, not a text or rounded form, so decoding gives back
    // exactly the same value.
    uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    Put(state, bits, 8);
  }

  std::vector<uint8_t> out;
  out.reserve(kHeaderBytes + r.checkpoints.size() * 8 + state.size() + packed.size() + 4);
  for (char c : kMagic) out.push_back(static_cast<uint8_t>(c));
  // The version written is this build's, not h.version: a replay decoded from format 1 is written
  // out in the current layout. The order and widths of these Puts must agree with kFormat2.
  Put(out, kFormatVersion, 2);
  Put(out, h.flags, 2);
  Put(out, h.rules, 4);
  Put(out, h.stageData, 8);
  Put(out, h.gameData, 8);
  Put(out, h.ship, 1);
  Put(out, h.colorDepth, 1);
  Put(out, 0, 2);
  Put(out, static_cast<uint32_t>(h.lifeSetting), 4);
  Put(out, static_cast<uint64_t>(h.date), 8);
  Put(out, h.randomState, 4);
  Put(out, static_cast<uint32_t>(h.finalScore), 4);
  Put(out, h.frames, 4);
  Put(out, r.checkpoints.size(), 4);
  // The unpacked size goes in beside the packed one, so that a reader can judge it before
  // unpacking anything.
  Put(out, written.size, 4);
  Put(out, packed.size(), 4);
  Put(out, state.size(), 4);
  for (uint64_t c : r.checkpoints) Put(out, c, 8);
  out.insert(out.end(), state.begin(), state.end());
  out.insert(out.end(), packed.begin(), packed.end());
  // The checksum is computed before Put appends it, so it covers every byte except its own four.
  Put(out, Crc32(out.data(), out.size()), 4);
  return out;
}

namespace {

// Where each header field sits in a format's header (-1: that format has none).
struct Layout {
  size_t headerBytes;
  int rules, rulesBytes, stageData, gameData, ship, colorDepth, zero, lifeSetting, date, randomState, finalScore,
      frames, checkpoints, journal, packed, state;
};
// In format 1 the eight bytes at 12 to 19 are skipped and there is no game data hash, so stageData
// sits at 20 and the ship at 28, against 16 and 32 in format 2.
constexpr Layout kFormat1 = {72, -1, 8, 20, -1, 28, 29, 30, 32, 36, 44, 48, 52, 56, 60, 64, 68};
constexpr Layout kFormat2 = {76, 12, 4, 16, 24, 32, 33, 34, 36, 40, 48, 52, 56, 60, 64, 68, 72};

}  // namespace

std::string DecodeReplay(const uint8_t* data, size_t size, Replay& out) {
  // Tested first, because a comparison of zero bytes matches any signature and would report an
  // empty file as truncated.
  if (size == 0) return "empty: the file has no bytes at all";
  if (size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0)
    return size < sizeof kMagic && std::memcmp(data, kMagic, size) == 0 ? "truncated: it ends inside the header"
                                                                        : "not a Varnel replay (no replay signature)";
  if (size < 10) return "truncated: it ends inside the header";
  Header h;
  h.version = static_cast<uint16_t>(Get(data + 8, 2));
  // Formats are numbered one after another: a number far beyond this one's is no format at all.
  if (h.version > kMostFormatVersion) return "damaged: format version " + std::to_string(h.version) + " does not exist";
  if (h.version > kFormatVersion)
    return "made by a newer Varnel (replay format " + std::to_string(h.version) + "; this build reads up to " +
           std::to_string(kFormatVersion) + ")";
  if (h.version == 0) return "damaged: format version 0 does not exist";
  const Layout& at = h.version == 1 ? kFormat1 : kFormat2;
  // From here every header field and the four checksum bytes lie inside the data, so the reads
  // below need no bounds of their own.
  if (size < at.headerBytes + 4) return "truncated: it ends inside the header";

  const uint64_t checkpoints = Get(data + at.checkpoints, 4), journalBytes = Get(data + at.journal, 4);
  const uint64_t packedBytes = Get(data + at.packed, 4), stateBytes = Get(data + at.state, 4);
  // Summed in 64 bits, so four 32-bit counts from the file cannot wrap it. In format 2, 2
  // checkpoints, 30 state bytes and 100 packed bytes give 76 + 16 + 30 + 100 + 4 = 226.
  const uint64_t expected = at.headerBytes + checkpoints * 8 + stateBytes + packedBytes + 4;
  if (expected > size)
    return "truncated: " + std::to_string(size) + " bytes of the " + std::to_string(expected) + " its header announces";
  if (expected < size) return "damaged: " + std::to_string(size - expected) + " bytes more than its header announces";
  if (Get(data + size - 4, 4) != Crc32(data, size - 4)) return "damaged: its checksum does not match its contents";

  h.flags = static_cast<uint16_t>(Get(data + 10, 2));
  // Format 1 kept a hash of the recording build's sources, which names no rules version.
  h.rules = at.rules < 0 ? 0 : static_cast<uint32_t>(Get(data + at.rules, at.rulesBytes));
  h.stageData = Get(data + at.stageData, 8);
  h.gameData = at.gameData < 0 ? 0 : Get(data + at.gameData, 8);
  h.ship = data[at.ship];
  h.colorDepth = data[at.colorDepth];
  h.lifeSetting = static_cast<int32_t>(Get(data + at.lifeSetting, 4));
  h.date = static_cast<int64_t>(Get(data + at.date, 8));
  h.randomState = static_cast<uint32_t>(Get(data + at.randomState, 4));
  h.finalScore = static_cast<int32_t>(Get(data + at.finalScore, 4));
  h.frames = static_cast<uint32_t>(Get(data + at.frames, 4));

  // What a writer never makes, whatever its rules.
  if (h.ship > 1) return "damaged: ship " + std::to_string(h.ship) + " does not exist";
  if (h.colorDepth != 8 && h.colorDepth != 16 && h.colorDepth != 24 && h.colorDepth != 32)
    return "damaged: colour depth " + std::to_string(h.colorDepth) + " is not a display mode";
  if (Get(data + at.zero, 2) != 0) return "damaged: the two bytes after the colour depth are not zero";
  // Format 1 had no cleared flag, so that bit is refused there; ReadKeptGame reports such games as
  // NotKnown.
  const uint16_t known = h.version == 1 ? (kFlagPad | kFlagEndedEarly) : (kFlagPad | kFlagEndedEarly | kFlagCleared);
  if ((h.flags & ~known) != 0) return "damaged: unknown header flags";
  if (h.frames > kMaxFrames) return "damaged: " + std::to_string(h.frames) + " frames is more than a day of play";
  // The division rounds down: a last stretch shorter than the interval has no checkpoint.
  if (checkpoints != h.frames / kCheckpointEvery)
    return "damaged: " + std::to_string(checkpoints) + " checkpoints for " + std::to_string(h.frames) + " frames";
  // Bounded before anything is unpacked, by what its packed bytes can give, so that a few
  // bytes cannot ask for hundreds of megabytes. (Its frames bound nothing: the pause and the
  // results poll the keyboard and the pad every millisecond without showing a frame.)
  if (journalBytes > kMaxJournalBytes) return "damaged: its journal is larger than any game writes";
  if (journalBytes > MostUnpackedBytes(packedBytes))
    return "damaged: its journal of " + std::to_string(journalBytes) + " bytes is more than its " +
           std::to_string(packedBytes) + " packed bytes can give";

  // Filled apart from out, which stays untouched whenever a check below fails.
  Replay r;
  r.header = h;
  r.checkpoints.resize(checkpoints);
  for (uint64_t i = 0; i < checkpoints; ++i) r.checkpoints[i] = Get(data + at.headerBytes + 8 * i, 8);
  const uint8_t* state = data + at.headerBytes + checkpoints * 8;
  std::set<std::string> names;
  for (uint64_t pos = 0; pos < stateBytes;) {
    const size_t n = state[pos];
    // An entry is a length byte, the name and 8 value bytes: a 5-letter name needs 14, so 13 left
    // is a cut. As pos is below stateBytes, the subtraction cannot wrap.
    if (n == 0 || stateBytes - pos < 1 + n + 8) return "damaged: its start state is cut";
    double value = 0;
    const uint64_t bits = Get(state + pos + 1 + n, 8);
    std::memcpy(&value, &bits, 8);
    std::string name(reinterpret_cast<const char*>(state + pos + 1), n);
    if (!names.insert(name).second) return "damaged: its start state names the field " + name + " twice";
    r.startState.emplace_back(std::move(name), value);
    pos += 1 + n + 8;
  }
  // Kept packed (no larger than the file) and checked as it unpacks, never held whole.
  const uint8_t* packed = state + stateBytes;
  r.journal.packed.assign(packed, packed + packedBytes);
  r.journal.size = journalBytes;
  // Must be set before CheckJournal, as it tells which form of key events the journal holds.
  r.journal.gameKeysOnly = h.version >= 2;
  if (std::string why = CheckJournal(r.journal); !why.empty()) return "damaged: " + why;
  out = std::move(r);
  return "";
}

// Decodes each event and writes it again in the reduced form, order unchanged. It stops at the
// first event that cannot be read and returns what was written up to there.
std::vector<uint8_t> KeepGameKeys(const PackedJournal& journal) {
  std::vector<uint8_t> out;
  JournalWriter writer(out);
  JournalReader reader(journal);
  Event e;
  std::string why;
  while (!reader.AtEnd() && reader.Next(e, why)) {
    switch (e.kind) {
      case EventKind::Clock: writer.Clock(e.value); break;
      case EventKind::Seed: writer.Seed(e.value); break;
      case EventKind::Keys: writer.Keys(e.keys); break;
      case EventKind::PadPoll: writer.PadPoll(e.error); break;
      case EventKind::PadState: writer.PadState(e.pad, e.error); break;
    }
  }
  return out;
}

namespace {
// One-byte events are skipped before every AtEnd test, since a journal may end in them and Next
// would then have nothing to read. An empty journal passes.
std::string CheckEvents(JournalReader& reader) {
  Event e;
  std::string why;
  for (reader.SkipOneByteEvents(); !reader.AtEnd(); reader.SkipOneByteEvents())
    if (!reader.Next(e, why)) return why;
  return "";
}
}  // namespace

// For unpacked bytes, which carry no mark of their form, so the version supplies it.
std::string CheckJournal(const std::vector<uint8_t>& journal, uint16_t version) {
  JournalReader reader(journal.data(), journal.size(), version >= 2);
  return CheckEvents(reader);
}

std::string CheckJournal(const PackedJournal& journal) {
  JournalReader reader(journal);
  return CheckEvents(reader);
}

}  // namespace plat::replay
