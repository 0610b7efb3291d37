// The journal: every answer the platform gave the game during one game, in order.
// Each event is a tag byte and what follows it; an answer that repeats the previous
// one of its kind takes one byte, which the compression then squeezes further.
//
//   0x00..0x3F  clock: the previous clock answer plus the tag (0 to 63 ms later)
//   0x40        clock: zigzag varint difference from the previous answer
//   0x41        random seed: varint
//   0x42        keyboard: the same keys as the previous keyboard read
//   0x43        keyboard: varint n (1..256), then n pairs of scan code and new byte
//               (from format 2 on only the keys the game reads, platform/game_keys.h)
//   0x44        pad poll succeeded
//   0x45        pad poll failed: zigzag varint error number
//   0x46        pad state: the same as the previous pad state
//   0x47        pad state: zigzag varint x, zigzag varint y, varint button mask (bit n: button n down)
//   0x48        pad state failed: zigzag varint error number
//
// "Previous" starts at clock 0, all keys up and a centred pad with no button down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::replay {

// The most bytes one event takes: its tag and its varints (a 32-bit number takes at most 5),
// for a keyboard reading a count and a pair for each key it may name.
constexpr size_t kMostClockBytes = 1 + 5;        // 0x40 and a 33-bit zigzag difference
constexpr size_t kMostSeedBytes = 1 + 5;         // 0x41 and a 32-bit seed
constexpr size_t kMostPadBytes = 1 + 5 + 5 + 5;  // 0x47: x, y and the buttons (a poll or an error takes less)
constexpr size_t MostKeysBytes(size_t keys) { return 1 + 2 + 2 * keys; }  // 0x43, n, n pairs

// The most journal one game of this many frames can write, generously: every frame the
// pacing reads the clock a few times (34 in the worst case measured) and the stage reads the
// keyboard, polls and reads the pad and may take a seed; here a frame may read the clock 64
// times and each of the others 4 times, each at its largest, and the stage's entry before its
// first frame and the results after its last may write another 64 KiB. A format 1 journal
// kept every key of a keyboard reading, so names up to 256 of them.
constexpr size_t kMostJournalOutsideFrames = 64u << 10;
constexpr uint64_t MostJournalBytes(uint64_t frames, size_t keysPerReading) {
  const uint64_t perFrame =
      64 * kMostClockBytes + 4 * (MostKeysBytes(keysPerReading) + 2 * kMostPadBytes + kMostSeedBytes);
  return kMostJournalOutsideFrames + frames * perFrame;
}

enum class EventKind : uint8_t { Clock, Seed, Keys, PadPoll, PadState };
const char* EventName(EventKind kind);

// A pad reading as the journal keeps it: the axes and the buttons 0..31 that are down.
struct PadAnswer {
  int32_t x = 0, y = 0;
  uint32_t buttons = 0;
  bool operator==(const PadAnswer&) const = default;
};

// Appends events to a byte vector the caller owns (and reserves).
class JournalWriter {
 public:
  explicit JournalWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Clock(uint32_t ms);
  void Seed(uint32_t seed);
  void Keys(const uint8_t state[256]);                 // keeps only the keys the game reads
  void PadPoll(int32_t error);                         // 0: succeeded
  void PadState(const PadAnswer& pad, int32_t error);  // error 0: pad is the reading

 private:
  void Varint(uint64_t v);
  void Zigzag(int64_t v) { Varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }

  std::vector<uint8_t>& out_;
  uint32_t clock_ = 0;
  uint8_t keys_[256] = {};
  PadAnswer pad_;
};

// One decoded event. keys points into the reader and stays valid until the next event.
struct Event {
  EventKind kind = EventKind::Clock;
  uint32_t value = 0;  // clock or seed
  int32_t error = 0;   // pad poll and state
  PadAnswer pad;
  const uint8_t* keys = nullptr;
};

class JournalReader {
 public:
  // gameKeysOnly: a keyboard reading that names another key is damage (format 2 on);
  // otherwise such a key (a format 1 journal kept them all) reads as up.
  JournalReader(const uint8_t* data, size_t size, bool gameKeysOnly = true)
      : data_(data), size_(size), gameKeysOnly_(gameKeysOnly) {}
  bool AtEnd() const { return pos_ >= size_; }
  size_t Position() const { return pos_; }
  // The next event; false (with why) when the bytes do not form one.
  bool Next(Event& e, std::string& why);

 private:
  bool Varint(uint64_t& v);
  bool Zigzag(int64_t& v);

  const uint8_t* data_;
  size_t size_;
  bool gameKeysOnly_;
  size_t pos_ = 0;
  uint32_t clock_ = 0;
  uint8_t keys_[256] = {};
  PadAnswer pad_;
};

}  // namespace plat::replay
