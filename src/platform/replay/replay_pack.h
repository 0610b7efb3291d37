// The replay's own compression, so that every build (the desktop, the
// browser) reads the same files without a library. The packed form is a sequence of
// tokens, each a control byte c:
//   c < 0x80: a run of c + 1 literal bytes follows;
//   c >= 0x80: a copy of (c & 0x7F) + 4 bytes from a varint distance back in the output
//              (1 = the byte before, kWindow at most); when c & 0x7F is 0x7F a varint adds
//              to the length.
// A journal repeats itself (a frame's reads look like the last frame's), so copies carry it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::replay {

// Varints as both the packed form and the journal write them: seven bits a byte, low first.
void PutVarint(std::vector<uint8_t>& out, uint64_t v);
// Reads one at p[i..n), moving i past it; false when it is cut or holds more than 64 bits
// (more than ten bytes, or a tenth above 1). Zero groups of padding before its end are read
// as the number they give.
bool GetVarint(const uint8_t* p, size_t n, size_t& i, uint64_t& v);

// The longest copy the packer writes: the varint that adds to its length takes three
// bytes at most (a copy of 2 MB, some two hours of a paused game; every kept replay's
// copies are far shorter). So no packed byte gives more than a fifth of it (that copy in
// its shortest form: the control byte, three of length, one of distance), which bounds
// what a packed journal of a given size can honestly unpack to, before anything is unpacked.
constexpr uint64_t kMaxCopy = 4 + 0x7F + 0x1FFFFF;
constexpr uint64_t MostUnpackedBytes(uint64_t packedBytes) { return packedBytes * kMaxCopy / 5; }

// Copies reach at most this far back: the packer never looks further, and a reader
// refuses a copy from further back as damage (so a reader keeps no more than this).
constexpr size_t kWindow = size_t{1} << 20;

std::vector<uint8_t> Pack(const std::vector<uint8_t>& data);

// Unpacks as the bytes are read, keeping only the last kWindow of them (fewer for a smaller
// journal), so that a journal of any size costs a reader no more than the window. The packed
// bytes are not copied: they outlive the unpacker.
class Unpacker {
 public:
  // A size past MostUnpackedBytes fails before anything is unpacked.
  Unpacker(const uint8_t* packed, size_t packedSize, size_t size);
  // Up to n more bytes into out, and how many; 0 once all `size` are given or on damage.
  size_t Read(uint8_t* out, size_t n);
  // All `size` bytes are given, and the packed bytes end there.
  bool Finished() const { return given_ == size_ && !failed_; }
  // The packed bytes do not give exactly `size` bytes: found no later than the Read that
  // gives the last byte, or that gives 0.
  bool Failed() const { return failed_; }

 private:
  bool NextToken();
  void CheckEnd();

  const uint8_t* packed_;
  size_t packedSize_, at_ = 0;  // the next packed byte
  size_t size_, given_ = 0;
  std::vector<uint8_t> ring_;  // byte k of the output at k & mask_
  size_t mask_ = 0;
  size_t literals_ = 0, copying_ = 0, distance_ = 0;  // what is left of the token being given
  size_t copyStart_ = 0;                              // where that copy's output began
  bool failed_ = false;
};

// Unpacks exactly `size` bytes whole, for journals of our own (tests, tools); false when the
// packed bytes do not give exactly that. A journal from outside is read through an Unpacker.
bool Unpack(const uint8_t* packed, size_t packedSize, size_t size, std::vector<uint8_t>& out);

}  // namespace plat::replay
