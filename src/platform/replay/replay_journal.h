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

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/replay/replay_pack.h"

namespace plat::replay {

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

// A journal as a file keeps it: packed, with the size it unpacks to. A reader unpacks it as
// it reads (replay_pack.h), so that the whole journal is never held. gameKeysOnly is false
// for a format 1 journal, which kept every key.
struct PackedJournal {
  std::vector<uint8_t> packed;
  size_t size = 0;
  bool gameKeysOnly = true;
  static PackedJournal Of(const std::vector<uint8_t>& journal);  // packs it
  bool operator==(const PackedJournal&) const = default;
};

class JournalReader {
 public:
  // gameKeysOnly: a keyboard reading that names another key is damage (format 2 on);
  // otherwise such a key (a format 1 journal kept them all) reads as up.
  JournalReader(const uint8_t* data, size_t size, bool gameKeysOnly = true)
      : data_(data), size_(size), gameKeysOnly_(gameKeysOnly) {}
  // Reads a packed journal, unpacking it as it goes: it holds a window of it at most
  // (kWindow and a buffer), whatever its size. The journal outlives the reader.
  explicit JournalReader(const PackedJournal& journal);
  JournalReader(const JournalReader&) = delete;
  JournalReader& operator=(const JournalReader&) = delete;

  // No event is left (and a packed journal unpacked to exactly its size).
  bool AtEnd() const { return pos_ >= size_ && !unpackFailed_; }
  size_t Position() const { return base_ + pos_; }
  uint32_t Clock() const { return clock_; }  // the last clock answer read (0 before any)
  // The next event; false (with why) when the bytes do not form one, or do not unpack.
  bool Next(Event& e, std::string& why);
  // Passes over the events of one byte (a clock step, or an answer the same as the last),
  // as Next would, without giving them: for a reader that asks only where a journal breaks,
  // or its clock, of a journal that may hold hundreds of megabytes of them (a pause polls
  // every millisecond).
  void SkipOneByteEvents();

 private:
  bool Parse(Event& e, std::string& why);
  bool Varint(uint64_t& v);
  bool Zigzag(int64_t& v);
  void Refill();

  const uint8_t* data_;
  size_t size_;  // bytes at data_
  bool gameKeysOnly_;
  size_t pos_ = 0;
  uint32_t clock_ = 0;
  uint8_t keys_[256] = {};
  PadAnswer pad_;

  // A packed journal: data_ is the buffer, which holds the journal's bytes from base_ on.
  std::optional<Unpacker> unpacker_;
  std::vector<uint8_t> buffer_;
  size_t base_ = 0;
  bool drained_ = true;  // the unpacker has given all it has
  bool unpackFailed_ = false;
};

}  // namespace plat::replay
