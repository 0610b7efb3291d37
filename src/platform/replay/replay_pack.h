// The replay's own compression, so that every build (the desktop, the
// browser) reads the same files without a library. The packed form is a sequence of
// tokens, each a control byte c:
//   c < 0x80: a run of c + 1 literal bytes follows;
//   c >= 0x80: a copy of (c & 0x7F) + 4 bytes from a varint distance back in the output
//              (1 = the byte before); when c & 0x7F is 0x7F a varint adds to the length.
// A journal repeats itself (a frame's reads look like the last frame's), so copies carry it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::replay {

// Varints as both the packed form and the journal write them: seven bits a byte, low first.
void PutVarint(std::vector<uint8_t>& out, uint64_t v);
// Reads one at p[i..n), moving i past it; false when it is cut or longer than 64 bits.
bool GetVarint(const uint8_t* p, size_t n, size_t& i, uint64_t& v);

// The longest copy the packer writes: the varint that adds to its length takes three
// bytes at most (a copy of 2 MB, some two hours of a paused game; every kept replay's
// copies are far shorter). So no packed byte gives more than a fifth of it (that copy in
// its shortest form: the control byte, three of length, one of distance), which bounds
// what a packed journal of a given size can honestly unpack to, before anything is unpacked.
constexpr uint64_t kMaxCopy = 4 + 0x7F + 0x1FFFFF;
constexpr uint64_t MostUnpackedBytes(uint64_t packedBytes) { return packedBytes * kMaxCopy / 5; }

std::vector<uint8_t> Pack(const std::vector<uint8_t>& data);
// Unpacks exactly `size` bytes; false when the packed bytes do not give exactly that.
// The caller bounds size (MostUnpackedBytes): as much is reserved at once.
bool Unpack(const uint8_t* packed, size_t packedSize, size_t size, std::vector<uint8_t>& out);

}  // namespace plat::replay
