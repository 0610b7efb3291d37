/*
 * Turns each platform answer into tagged bytes and reads them back in order. The writer and the
 * reader each keep the last clock, keyboard and pad answer, and both must change that state on the
 * same events, since many tags give only a difference from it. A plain reader walks the caller's
 * bytes; one over a PackedJournal unpacks into a fixed buffer that Refill slides forward. Parse
 * never fetches bytes, so Next and SkipOneByteEvents leave a whole event, or the journal's rest,
 * in the buffer before they return.
 */
#include "platform/replay/replay_journal.h"

#include <algorithm>
#include <cstring>

#include "platform/game_keys.h"
#include "platform/replay/replay_pack.h"

namespace plat::replay {

namespace {
// A byte below this is itself a clock step, so no tag may be given a number beneath it. Written
// files hold these numbers.
constexpr uint8_t kClockSmallLimit = 0x40;
constexpr uint8_t kClockJump = 0x40, kSeed = 0x41, kKeysSame = 0x42, kKeysChanged = 0x43;
constexpr uint8_t kPollOk = 0x44, kPollFailed = 0x45, kPadSame = 0x46, kPadChanged = 0x47, kPadFailed = 0x48;

// The most bytes one event takes: a keyboard reading of 256 keys with a count padded to
// ten bytes. A packed journal's buffer always holds this much, or the rest of the journal,
// so an event is cut only where the journal ends.
constexpr size_t kLongestEvent = 1 + 10 + 2 * 256;
// Refill runs between events when fewer than kLongestEvent bytes are unread, so it moves at most
// 522 bytes to the front.
constexpr size_t kBuffer = 64u << 10;

std::string Hex2(uint8_t v) {
  const char* digits = "0123456789ABCDEF";
  return {digits[v >> 4], digits[v & 15]};
}
}  // namespace

const char* EventName(EventKind kind) {
  switch (kind) {
    case EventKind::Clock: return "a clock reading";
    case EventKind::Seed: return "a random seed";
    case EventKind::Keys: return "a keyboard reading";
    case EventKind::PadPoll: return "a pad poll";
    case EventKind::PadState: return "a pad reading";
  }
  return "?";
}

void JournalWriter::Varint(uint64_t v) { PutVarint(out_, v); }

// The step is taken in 64 bits because two 32-bit readings can lie further apart than a signed
// 32-bit number holds. From 1000, a reading of 1016 writes the one byte 0x10, while 990 is a step
// of -10 and writes 0x40 0x13. A clock that wraps round to 0 is just a large step back.
void JournalWriter::Clock(uint32_t ms) {
  const int64_t step = static_cast<int64_t>(ms) - static_cast<int64_t>(clock_);
  clock_ = ms;
  if (step >= 0 && step < kClockSmallLimit) {
    out_.push_back(static_cast<uint8_t>(step));
    return;
  }
  out_.push_back(kClockJump);
  Zigzag(step);
}

void JournalWriter::Seed(uint32_t seed) {
  out_.push_back(kSeed);
  Varint(seed);
}

// Counts first, because the count stands before the pairs. A change in keys outside keys::kRead
// alone still writes kKeysSame.
void JournalWriter::Keys(const uint8_t state[256]) {
  int changed = 0;
  for (uint8_t k : keys::kRead) changed += state[k] != keys_[k];
  if (changed == 0) {
    out_.push_back(kKeysSame);
    return;
  }
  out_.push_back(kKeysChanged);
  Varint(static_cast<uint64_t>(changed));
  for (uint8_t k : keys::kRead) {
    if (state[k] == keys_[k]) continue;
    out_.push_back(k);
    out_.push_back(state[k]);
    keys_[k] = state[k];
  }
}

void JournalWriter::PadPoll(int32_t error) {
  if (error == 0) {
    out_.push_back(kPollOk);
    return;
  }
  out_.push_back(kPollFailed);
  Zigzag(error);
}

// A failed reading leaves pad_ alone, here and in Parse, so a reading equal to the last good one
// still takes one byte after a failure.
void JournalWriter::PadState(const PadAnswer& pad, int32_t error) {
  if (error != 0) {
    out_.push_back(kPadFailed);
    Zigzag(error);
  } else if (pad == pad_) {
    out_.push_back(kPadSame);
  } else {
    out_.push_back(kPadChanged);
    Zigzag(pad.x);
    Zigzag(pad.y);
    Varint(pad.buttons);
    pad_ = pad;
  }
}

PackedJournal PackedJournal::Of(const std::vector<uint8_t>& journal) { return {Pack(journal), journal.size()}; }

JournalReader::JournalReader(const PackedJournal& journal)
    : data_(nullptr), size_(0), gameKeysOnly_(journal.gameKeysOnly), drained_(false) {
  unpacker_.emplace(journal.packed.data(), journal.packed.size(), journal.size);
  // A damaged size costs at most 64 KB here. A smaller journal fits whole, and the first Refill
  // drains it.
  buffer_.resize(std::min(kBuffer, journal.size));
  data_ = buffer_.data();
  Refill();
}

void JournalReader::Refill() {
  // The unread rest moves to the front, and the buffer fills behind it.
  if (pos_ > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, size_ - pos_);
  // What is dropped from the front is added to base_, so Position() gives the same journal offset
  // before and after.
  base_ += pos_;
  size_ -= pos_;
  pos_ = 0;
  while (size_ < buffer_.size() && !unpacker_->Finished() && !unpacker_->Failed())
    size_ += unpacker_->Read(buffer_.data() + size_, buffer_.size() - size_);
  unpackFailed_ = unpacker_->Failed();
  // A failure counts as drained, so nobody tries to fill again; AtEnd then stays false and Next
  // gives the reason.
  drained_ = unpacker_->Finished() || unpackFailed_;
}

bool JournalReader::Varint(uint64_t& v) { return GetVarint(data_, size_, pos_, v); }

// Undoes the writer's folding of the sign into the lowest bit: 0, 1, 2, 3 read as 0, -1, 1, -2.
bool JournalReader::Zigzag(int64_t& v) {
  uint64_t u = 0;
  if (!Varint(u)) return false;
  v = static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
  return true;
}

// After a failed unpacking, even events still in the buffer are withheld. Refilling after Parse
// does not disturb e, whose keys point at keys_ and not into the buffer.
bool JournalReader::Next(Event& e, std::string& why) {
  if (unpackFailed_) {
    why = "its journal does not unpack";
    return false;
  }
  const bool read = Parse(e, why);
  // Between two events the buffer holds the longest one, or all that is left: AtEnd is
  // then true only past the last byte of a journal that unpacked exactly.
  if (!drained_ && size_ - pos_ < kLongestEvent) Refill();
  return read;
}

// The events passed over change no state but the clock, so clock_ is all that has to be kept up
// for the next Parse.
void JournalReader::SkipOneByteEvents() {
  constexpr uint64_t kTopBits = 0xC0C0C0C0C0C0C0C0ull, kLowBytes = 0x00FF00FF00FF00FFull;
  for (;;) {
    uint32_t clock = clock_;
    size_t at = pos_;
    for (;;) {
      // Eight clock steps at a time (every byte below 0x40), as a file of nothing else has them.
      for (uint64_t w; size_ - at >= 8 && (std::memcpy(&w, data_ + at, 8), (w & kTopBits) == 0); at += 8) {
        // Each pair sums to at most 126, and the multiplication gathers all four in the top 16
        // bits, at most 504, so nothing carries into a neighbour. Eight steps of 16 ms give four
        // sums of 32 and move the clock by 128.
        const uint64_t pairs = (w & kLowBytes) + ((w >> 8) & kLowBytes);  // four sums of two steps
        clock += static_cast<uint32_t>((pairs * 0x0001000100010001ull) >> 48);
      }
      if (at == size_) break;
      const uint8_t tag = data_[at];
      if (tag >= kClockSmallLimit && tag != kKeysSame && tag != kPollOk && tag != kPadSame) break;
      if (tag < kClockSmallLimit) clock += tag;
      ++at;
    }
    clock_ = clock;
    pos_ = at;
    // At another event, or at the end of the buffer: it holds the next event whole, or the rest.
    if (drained_ || size_ - pos_ >= kLongestEvent) return;
    Refill();
  }
}

// The message names the offset of the event's tag. After false, pos_ stands where parsing stopped
// and keys_ may be partly changed, so the reader cannot go on from there.
bool JournalReader::Parse(Event& e, std::string& why) {
  const size_t at = Position();
  auto bad = [&](const char* what) {
    why = std::string(what) + " at journal byte " + std::to_string(at);
    return false;
  };
  if (pos_ >= size_) return bad("no event");
  const uint8_t tag = data_[pos_++];
  e = Event{};
  int64_t s = 0;
  uint64_t u = 0;
  if (tag < kClockSmallLimit) {
    clock_ += tag;
    e.kind = EventKind::Clock;
    e.value = clock_;
    return true;
  }
  switch (tag) {
    case kClockJump: {
      if (!Zigzag(s)) return bad("a cut clock reading");
      const int64_t ms = static_cast<int64_t>(clock_) + s;
      if (ms < 0 || ms > UINT32_MAX) return bad("a clock reading out of range");
      clock_ = static_cast<uint32_t>(ms);
      e.kind = EventKind::Clock;
      e.value = clock_;
      return true;
    }
    case kSeed:
      if (!Varint(u) || u > UINT32_MAX) return bad("a bad random seed");
      e.kind = EventKind::Seed;
      e.value = static_cast<uint32_t>(u);
      return true;
    case kKeysSame:
      e.kind = EventKind::Keys;
      e.keys = keys_;
      return true;
    case kKeysChanged: {
      // Bounding u first keeps 2 * u from overflowing; once the size check passes, the loop reads
      // its pairs unchecked. If a key is named twice, the later pair wins.
      if (!Varint(u) || u == 0 || u > 256) return bad("a bad count of changed keys");
      if (size_ - pos_ < 2 * u) return bad("a cut keyboard reading");
      for (uint64_t i = 0; i < u; ++i, pos_ += 2) {
        const uint8_t code = data_[pos_];
        if (keys::TheGameReads(code)) {
          keys_[code] = data_[pos_ + 1];
        } else if (gameKeysOnly_) {
          return bad(("key 0x" + Hex2(code) + ", which the game does not read,").c_str());
        }
      }
      e.kind = EventKind::Keys;
      e.keys = keys_;
      return true;
    }
    case kPollOk: e.kind = EventKind::PadPoll; return true;
    case kPollFailed:
    case kPadFailed:
      // Zero is refused because an Event with error 0 means success.
      if (!Zigzag(s) || s == 0 || s < INT32_MIN || s > INT32_MAX) return bad("a bad pad error");
      e.kind = tag == kPollFailed ? EventKind::PadPoll : EventKind::PadState;
      e.error = static_cast<int32_t>(s);
      return true;
    case kPadSame:
      e.kind = EventKind::PadState;
      e.pad = pad_;
      return true;
    case kPadChanged: {
      int64_t x = 0, y = 0;
      if (!Zigzag(x) || !Zigzag(y) || !Varint(u)) return bad("a cut pad reading");
      if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX || u > UINT32_MAX)
        return bad("a pad reading out of range");
      // pad_ changes only once all three numbers are read and in range.
      pad_ = PadAnswer{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<uint32_t>(u)};
      e.kind = EventKind::PadState;
      e.pad = pad_;
      return true;
    }
    default: return bad("an unknown event");
  }
}

}  // namespace plat::replay
