// The checks of what comes in.
#include "board/http_checks.h"

#include <arpa/inet.h>
#include <openssl/evp.h>

#include <algorithm>

#include "platform/replay/replay_format.h"

namespace board {
namespace {

// The next code point of valid UTF-8 (no overlong form, no surrogate, at most U+10FFFF);
// false at a bad sequence.
bool NextCodePoint(const std::string& s, size_t& at, uint32_t& cp) {
  // A char may be signed, so each byte is read as unsigned; otherwise 0xC2 and above would compare
  // as negative.
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t b = byte(at);
  size_t n = 0;
  if (b < 0x80) {
    cp = b;
  } else if (b >= 0xC2 && b <= 0xDF) {
    cp = b & 0x1F, n = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    cp = b & 0x0F, n = 2;
  } else if (b >= 0xF0 && b <= 0xF4) {
    cp = b & 0x07, n = 3;
  } else {
    return false;
  }
  if (at + n >= s.size() && n > 0) return false;  // the sequence is cut short
  for (size_t i = 1; i <= n; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (byte(at + i) & 0x3F);
  }
  // Indexed by the number of continuation bytes: the least code point that needs that many. E0 80
  // 80 decodes to 0, below 0x800, so it is refused as overlong.
  static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  // The position moves only on success, past the lead byte and its n continuation bytes.
  at += n + 1;
  return true;
}

bool Refused(uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)          // C0, DEL and C1 controls
         || cp == 0x2028 || cp == 0x2029                  // line and paragraph separators
         || cp == 0x061C || cp == 0x200E || cp == 0x200F  // directional marks
         || (cp >= 0x202A && cp <= 0x202E)                // embeddings and overrides
         || (cp >= 0x2066 && cp <= 0x2069);               // isolates
}

}  // namespace

std::string Counted(const std::string& address) {
  in6_addr a{};
  // Text that does not parse as IPv6 is its own key.
  if (address.find(':') == std::string::npos || inet_pton(AF_INET6, address.c_str(), &a) != 1) return address;
  // An IPv4 address written as IPv6 (::ffff:192.0.2.1) stays whole.
  if (IN6_IS_ADDR_V4MAPPED(&a)) return address;
  // Clearing the low 64 bits gives neighbours one key: 2001:db8::1 and 2001:db8::2 both become
  // "2001:db8::/64".
  std::fill(a.s6_addr + 8, a.s6_addr + 16, 0);
  char text[INET6_ADDRSTRLEN];
  inet_ntop(AF_INET6, &a, text, sizeof text);
  return std::string(text) + "/64";
}

std::string CheckName(const std::string& name) {
  if (name.empty()) return "a name is needed (name=NAME, 1 to 24 characters)";
  size_t count = 0;
  bool visible = false;
  // No step here: NextCodePoint advances the position by 1 to 4 bytes.
  for (size_t at = 0; at < name.size();) {
    uint32_t cp = 0;
    if (!NextCodePoint(name, at, cp)) return "the name is not valid UTF-8";
    if (Refused(cp)) return "the name holds a control or bidirectional formatting character";
    // Code points count, not bytes: 24 three-byte characters (72 bytes) pass, a 25th is refused.
    if (++count > kMaxNameCodePoints) return "the name is longer than 24 characters";
    visible = visible || (cp != ' ' && cp != 0xA0 && cp != 0x3000);
  }
  if (!visible) return "the name is only spaces";
  return "";
}

std::string ReadSubmission(const std::vector<uint8_t>& bytes, NewGame& g) {
  plat::replay::Replay r;
  // On failure g is left untouched.
  if (std::string why = plat::replay::DecodeReplay(bytes.data(), bytes.size(), r); !why.empty()) return why;
  const plat::replay::Header& h = r.header;
  g.ship = h.ship;
  g.life = h.lifeSetting;
  g.depth = h.colorDepth;
  g.date = h.date;
  g.frames = h.frames;
  g.cleared = (h.flags & plat::replay::kFlagCleared) != 0;
  g.headerScore = h.finalScore;
  // The digest covers the raw bytes as sent, not the decoded fields.
  g.digest = Sha256Hex(bytes);
  return "";
}

std::string OneLine(const std::string& text, size_t max) {
  std::string out;
  // Without the cast, UTF-8 bytes from 0x80 up could be negative, fall below 0x20 and turn into
  // '?'.
  for (char c : text.substr(0, max)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  return out;
}

std::string Sha256Hex(const std::vector<uint8_t>& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // SHA-256 sets size to 32, so the text has 64 digits, high half of each byte first.
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

// A refused call records no time, so retrying early does not lengthen the wait.
int RateLimiter::Take(const std::string& address, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (now - lastSweep_ > std::chrono::seconds(60)) Forget(now);
  const std::string key = Counted(address);
  // Addresses already held skip this limit; only a new key forces an early sweep.
  if (seen_.size() >= kMaxAddresses && !seen_.count(key)) {
    Forget(now);
    if (seen_.size() >= kMaxAddresses) return 60;
  }
  std::deque<Clock::time_point>& times = seen_[key];
  while (!times.empty() && now - times.front() >= std::chrono::seconds(60)) times.pop_front();
  if (static_cast<int>(times.size()) >= perMinute_) {
    // The oldest kept time frees the next place. If it is 12.3 s old, 47.7 s remain and 48 is
    // returned; rounding down could give 0, which means allowed.
    const auto wait = std::chrono::seconds(60) - (now - times.front());
    return static_cast<int>(std::chrono::ceil<std::chrono::seconds>(wait).count());
  }
  times.push_back(now);
  return 0;
}

// Call with mutex_ held, as Take does; it takes no lock itself.
void RateLimiter::Forget(Clock::time_point now) {
  lastSweep_ = now;
  for (auto it = seen_.begin(); it != seen_.end();) {
    // The last time pushed decides: an address stays while that one is under 60 s old, even if its
    // earlier times have expired.
    if (it->second.empty() || now - it->second.back() >= std::chrono::seconds(60))
      it = seen_.erase(it);
    else
      ++it;
  }
}

}  // namespace board
