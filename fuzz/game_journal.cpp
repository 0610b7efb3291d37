#include "game_journal.h"

#include <algorithm>

namespace fuzz {

namespace {
constexpr size_t kHeaderBytes = 2, kRecordBytes = 5;
constexpr std::array<int32_t, 4> kDepths{8, 16, 24, 32};

int32_t Axis(uint8_t byte) {
  const int32_t v = static_cast<int8_t>(byte) * 5000 / 127;
  return std::clamp(v, -5000, 5000);
}
}  // namespace

int32_t Journal::Frames() const {
  int64_t n = 0;
  for (const JournalState& s : states) n += s.frames;
  return static_cast<int32_t>(std::min<int64_t>(n, kMaxFrames));
}

Journal ReadJournal(const uint8_t* data, size_t size) {
  Journal j;
  const uint8_t head = size > 0 ? data[0] : 0;
  j.colorDepth = kDepths[head & 3];
  j.pad = (head & 4) != 0;
  j.stage = (head >> 3) & 7;
  j.life = (size > 1 ? data[1] : 0) % 10;
  int32_t frames = 0;
  for (size_t at = kHeaderBytes; at + kRecordBytes <= size && frames < kMaxFrames; at += kRecordBytes) {
    const uint8_t* r = data + at;
    JournalState s;
    s.keys = static_cast<uint16_t>(r[0] | (r[1] & 1) << 8);
    s.frames = (r[1] >> 1) + 1;
    s.buttons = r[2];
    s.padX = Axis(r[3]);
    s.padY = Axis(r[4]);
    frames += s.frames;
    j.states.push_back(s);
  }
  return j;
}

}  // namespace fuzz
