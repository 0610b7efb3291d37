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

std::vector<uint8_t> Pack(const std::vector<uint8_t>& data);
// Unpacks exactly `size` bytes; false when the packed bytes do not give exactly that.
bool Unpack(const uint8_t* packed, size_t packedSize, size_t size, std::vector<uint8_t>& out);

}  // namespace plat::replay
