#include "platform/replay/replay_pack.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace plat::replay {

namespace {
constexpr size_t kMinCopy = 4;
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
    if (shift == 63 && (b & 0x7E) != 0) return false;  // bits past the 64th: no number of ours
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
      if (bestLength == kMaxCopy) break;  // none is longer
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

Unpacker::Unpacker(const uint8_t* packed, size_t packedSize, size_t size)
    : packed_(packed), packedSize_(packedSize), size_(size) {
  if (size > MostUnpackedBytes(packedSize)) {
    failed_ = true;
    return;
  }
  // A copy reaches no further back than the window, nor than the start: a ring of the
  // window, or of the whole output when that is smaller, holds every byte one may read.
  size_t ring = 1;
  while (ring < std::min(size, kWindow)) ring <<= 1;
  ring_.assign(ring, 0);
  mask_ = ring - 1;
  CheckEnd();
}

void Unpacker::CheckEnd() {
  // All given (no token reaches past the size): the packed bytes must end there too.
  if (given_ == size_ && at_ != packedSize_) failed_ = true;
}

bool Unpacker::NextToken() {
  if (at_ >= packedSize_) return false;  // the packed bytes end before the output does
  const uint8_t c = packed_[at_++];
  const size_t left = size_ - given_;
  if (c < 0x80) {
    literals_ = size_t{c} + 1;
    return packedSize_ - at_ >= literals_ && literals_ <= left;
  }
  uint64_t length = (c & 0x7F) + kMinCopy, more = 0, distance = 0;
  if ((c & 0x7F) == 0x7F) {
    if (!GetVarint(packed_, packedSize_, at_, more) || more > left) return false;
    length += more;
  }
  // The packer never reaches past the window: a copy that does is no file of ours.
  if (!GetVarint(packed_, packedSize_, at_, distance) || distance == 0 || distance > given_ || distance > kWindow ||
      length > left)
    return false;
  copying_ = length;
  distance_ = distance;
  copyStart_ = given_;
  return true;
}

size_t Unpacker::Read(uint8_t* out, size_t n) {
  const size_t start = given_;  // out[k] is byte start + k of the output
  size_t got = 0;
  while (got < n && !failed_ && given_ < size_) {
    if (literals_ == 0 && copying_ == 0) {
      failed_ = !NextToken();
      continue;
    }
    size_t k = std::min(literals_ + copying_, n - got);
    if (literals_ > 0) {
      std::memcpy(out + got, packed_ + at_, k);
      at_ += k;
      literals_ -= k;
    } else {
      // A copy repeats its last `distance` bytes: from where they are in out, as far back as a
      // whole number of distances within the copy allows (a run then doubles with each step),
      // else from the ring, up to the start of out.
      const size_t repeat = std::min(given_ - copyStart_ + distance_, given_ - start) / distance_ * distance_;
      if (repeat > 0) {
        k = std::min(k, repeat);
        std::memcpy(out + got, out + got - repeat, k);
      } else {
        const size_t from = given_ - distance_, at = from & mask_;
        k = std::min({k, start - from, ring_.size() - at});
        std::memcpy(out + got, ring_.data() + at, k);
      }
      copying_ -= k;
    }
    got += k;
    given_ += k;
  }
  // The ring keeps the last of what was given.
  const size_t keep = std::min(got, ring_.size());
  const size_t at = (given_ - keep) & mask_, first = std::min(keep, ring_.size() - at);
  if (keep > 0) std::memcpy(ring_.data() + at, out + got - keep, first);
  if (keep > first) std::memcpy(ring_.data(), out + got - keep + first, keep - first);
  CheckEnd();
  return got;
}

bool Unpack(const uint8_t* p, size_t n, size_t size, std::vector<uint8_t>& out) {
  out.clear();
  Unpacker unpacker(p, n, size);
  // What a damaged length claims is not reserved at once: the output grows as it is made.
  uint8_t chunk[4096];
  while (const size_t got = unpacker.Read(chunk, sizeof chunk)) out.insert(out.end(), chunk, chunk + got);
  return !unpacker.Failed();
}

}  // namespace plat::replay
