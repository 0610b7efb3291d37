// What the HTTP surface checks before anything reaches the store: a player's name, the
// replay's bytes (one decoder, the program's), and how often one address may submit.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/store.h"

namespace board {

constexpr size_t kMaxBodyBytes = 256 << 10;  // a whole stage packs to about 5 KB
constexpr size_t kMaxNameCodePoints = 24;

// "" when the name may be shown on the board, else a sentence: valid UTF-8, 1 to 24 code
// points, not only spaces, and no control, line-separator or bidirectional formatting
// character (an override or isolate would turn the rest of a row around).
std::string CheckName(const std::string& name);

// A submission's row from its bytes: "" and g filled (all but the name), or the decoder's sentence.
std::string ReadSubmission(const std::vector<uint8_t>& bytes, NewGame& g);

// The key an address is counted under: an IPv6 address's /64 ("2001:db8::/64"), any other as it is.
std::string Counted(const std::string& address);

// Text fit for one line of a log or a terminal: at most `max` bytes, each control character a '?'
// (none can forge a line or move the cursor).
std::string OneLine(const std::string& text, size_t max);

// SHA-256 of the bytes, lower-case hex.
std::string Sha256Hex(const std::vector<uint8_t>& bytes);

// At most `perMinute` submissions from one address in any 60 s (an IPv6 address counts as
// its /64, which one machine usually holds whole). Addresses are kept only here, in memory,
// forgotten a minute after their last submission, and at most kMaxAddresses at once: past
// that a new address waits as if it had sent its share.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr size_t kMaxAddresses = 100000;
  explicit RateLimiter(int perMinute) : perMinute_(perMinute) {}
  // Counts one submission: 0 when allowed, else the seconds to wait before the next one.
  int Take(const std::string& address, Clock::time_point now = Clock::now());

 private:
  void Forget(Clock::time_point now);
  int perMinute_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<Clock::time_point>> seen_;
  Clock::time_point lastSweep_{};
};

}  // namespace board
