#include "platform/replay/replay_pack.h"

#include <algorithm>
#include <memory>

namespace plat::replay {

namespace {
constexpr size_t kMinCopy = 4;
constexpr size_t kWindow = size_t{1} << 20;  // how far back a copy may reach
constexpr int kHashBits = 16;
constexpr int kChainSteps = 48;  // earlier places tried for each copy: a little time for a smaller file

uint32_t HashAt(const uint8_t* p) {
  const uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  return (v * 2654435761u) >> (32 - kHashBits);
}

// The newest place of each hash, kept between calls so that a call need not clear 64 K
// entries: an entry counts only when it carries this call's stamp. A small replay (and
// every input of the replay fuzzer) then costs what its own bytes cost.
class Heads {
 public:
  Heads() : stamp_(size_t{1} << kHashBits, 0), at_(size_t{1} << kHashBits, 0) {}
  void Begin() {
    if (++call_ == 0) {  // the stamps went round: clear them once
      std::fill(stamp_.begin(), stamp_.end(), 0);
      call_ = 1;
    }
  }
  int64_t Get(uint32_t h) const { return stamp_[h] == call_ ? at_[h] : -1; }
  void Set(uint32_t h, int64_t at) {
    stamp_[h] = call_;
    at_[h] = at;
  }

 private:
  std::vector<uint32_t> stamp_;
  std::vector<int64_t> at_;
  uint32_t call_ = 0;
};

Heads& ThreadHeads() {
  thread_local std::unique_ptr<Heads> heads;
  if (!heads) heads = std::make_unique<Heads>();
  return *heads;
}

}  // namespace

void PutVarint(std::vector<uint8_t>& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<uint8_t>(v));
}

bool GetVarint(const uint8_t* p, size_t n, size_t& i, uint64_t& v) {
  v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (i >= n) return false;
    const uint8_t b = p[i++];
    v |= static_cast<uint64_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) return true;
  }
  return false;
}

std::vector<uint8_t> Pack(const std::vector<uint8_t>& in) {
  const size_t n = in.size();
  std::vector<uint8_t> out;
  out.reserve(n / 8 + 16);
  Heads& head = ThreadHeads();
  head.Begin();
  std::vector<int64_t> prev(n, -1);
  size_t literals = 0;  // the first byte not yet written
  auto flushLiterals = [&](size_t end) {
    while (literals < end) {
      const size_t run = std::min<size_t>(128, end - literals);
      out.push_back(static_cast<uint8_t>(run - 1));
      out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(literals),
                 in.begin() + static_cast<std::ptrdiff_t>(literals + run));
      literals += run;
    }
  };
  auto insert = [&](size_t at) {
    if (at + kMinCopy > n) return;
    const uint32_t h = HashAt(&in[at]);
    prev[at] = head.Get(h);
    head.Set(h, static_cast<int64_t>(at));
  };
  size_t i = 0;
  while (i + kMinCopy <= n) {
    size_t bestLength = 0, bestDistance = 0;
    int64_t candidate = head.Get(HashAt(&in[i]));
    for (int step = 0; step < kChainSteps && candidate >= 0 && i - static_cast<size_t>(candidate) <= kWindow;
         ++step, candidate = prev[static_cast<size_t>(candidate)]) {
      const size_t from = static_cast<size_t>(candidate);
      size_t length = 0;
      while (i + length < n && length < kMaxCopy && in[from + length] == in[i + length]) ++length;
      if (length > bestLength) {
        bestLength = length;
        bestDistance = i - from;
      }
    }
    if (bestLength < kMinCopy) {
      insert(i++);
      continue;
    }
    flushLiterals(i);
    const size_t extra = bestLength - kMinCopy;
    if (extra < 0x7F) {
      out.push_back(static_cast<uint8_t>(0x80 | extra));
    } else {
      out.push_back(0xFF);
      PutVarint(out, extra - 0x7F);
    }
    PutVarint(out, bestDistance);
    for (size_t k = 0; k < bestLength; ++k) insert(i + k);
    i += bestLength;
    literals = i;
  }
  flushLiterals(n);
  return out;
}

bool Unpack(const uint8_t* p, size_t n, size_t size, std::vector<uint8_t>& out) {
  out.clear();
  if (size > MostUnpackedBytes(n)) return false;
  out.reserve(size);
  size_t i = 0;
  while (i < n) {
    const uint8_t c = p[i++];
    if (c < 0x80) {
      const size_t run = size_t{c} + 1;
      if (n - i < run || size - out.size() < run) return false;
      out.insert(out.end(), p + i, p + i + run);
      i += run;
      continue;
    }
    uint64_t length = (c & 0x7F) + kMinCopy, more = 0, distance = 0;
    if ((c & 0x7F) == 0x7F) {
      if (!GetVarint(p, n, i, more) || more > size) return false;
      length += more;
    }
    if (!GetVarint(p, n, i, distance) || distance == 0 || distance > out.size() || length > size - out.size())
      return false;
    // Byte by byte: a copy may overlap the bytes it makes (a run).
    for (size_t from = out.size() - distance, k = 0; k < length; ++k) {
      const uint8_t b = out[from + k];
      out.push_back(b);
    }
  }
  return out.size() == size;
}

}  // namespace plat::replay
