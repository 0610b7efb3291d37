/*
 * Turns raw fuzzer bytes into a journal of held keys and pad states, and back. ReadJournal takes
 * input of any length: missing header bytes read as 0 and a cut-off last record is dropped.
 * WriteJournal packs the same bit layout, so the two must change together.
 */
#include "game_journal.h"

#include <algorithm>
#include <cstdlib>

namespace fuzz {

namespace {
constexpr std::array<int32_t, 4> kDepths{8, 16, 24, 32};
constexpr int32_t kStickStep = 5000 / 7;

// A 4-bit stick value: 0..7 and -0..-7 (bit 3 the sign).
int32_t Stick(uint8_t nibble) {
  // Multiplying first keeps full deflection exact: 7 gives 5000, where 7 steps of 714 give 4998.
  const int32_t v = (nibble & 7) * 5000 / 7;
  return (nibble & 8) != 0 ? -v : v;
}
uint8_t Nibble(int32_t axis) {
  // Rounds to the nearest step: (2142 + 357) / 714 gives 3.
  const int32_t steps = std::min((std::abs(axis) + kStickStep / 2) / kStickStep, 7);
  return static_cast<uint8_t>(steps | (axis < 0 && steps != 0 ? 8 : 0));
}
template <class Array, class T>
uint8_t IndexOf(const Array& a, T v) {
  // The value must be in the table: an absent depth would give 4, the pad's bit.
  return static_cast<uint8_t>(std::find(a.begin(), a.end(), v) - a.begin());
}
}  // namespace

int32_t Journal::Frames() const {
  int64_t n = 0;
  for (const JournalState& s : states) n += s.frames;
  // The last record read can carry the sum up to 127 frames past the cap.
  return static_cast<int32_t>(std::min<int64_t>(n, kMaxFrames));
}

Journal ReadJournal(const uint8_t* data, size_t size) {
  Journal j;
  const uint8_t head = size > 0 ? data[0] : 0;
  // A head of 0x2D gives depth 16, a pad, stage 5 and the first clock start.
  j.colorDepth = kDepths[head & 3];
  j.pad = (head & 4) != 0;
  j.stage = (head >> 3) & 7;
  j.clockStart = kClockStarts[head >> 6];
  j.life = (size > 1 ? data[1] : 0) % 10;
  int32_t frames = 0;
  for (size_t at = kHeaderBytes; at + kRecordBytes <= size && frames < kMaxFrames; at += kRecordBytes) {
    const uint8_t* r = data + at;
    JournalState s;
    s.keys = static_cast<uint16_t>(r[0] | (r[1] & 1) << 8);
    s.frames = (r[1] >> 1) + 1;
    s.buttons = r[2];
    s.padX = Stick(r[3] & 15);
    s.padY = Stick(r[3] >> 4);
    frames += s.frames;
    j.states.push_back(s);
  }
  return j;
}

std::vector<uint8_t> WriteJournal(const Journal& j) {
  std::vector<uint8_t> out{static_cast<uint8_t>(IndexOf(kDepths, j.colorDepth) | (j.pad ? 4 : 0) | (j.stage & 7) << 3 |
                                                IndexOf(kClockStarts, j.clockStart) << 6),
                           static_cast<uint8_t>(j.life % 10)};
  // A record holds 1 to 128 frames, so 300 become 128, 128 and 44.
  for (const JournalState& s : j.states)
    for (int32_t left = s.frames; left > 0; left -= 128) {
      const int32_t frames = std::min(left, 128);
      out.insert(out.end(), {static_cast<uint8_t>(s.keys), static_cast<uint8_t>((s.keys >> 8 & 1) | (frames - 1) << 1),
                             s.buttons, static_cast<uint8_t>(Nibble(s.padX) | Nibble(s.padY) << 4)});
    }
  return out;
}

}  // namespace fuzz
