// The colour-keyed copy of BltFast: every source pixel whose raw value is the key leaves
// the destination pixel as it was, every other one replaces it. Sixteen bytes at a time
// where the depth allows, since full-screen keyed copies (the title's menu) are common.
#pragma once

#include <cstdint>

namespace plat {

// Copies a w x h block of pixels of `bytes` bytes (1 to 4) between two distinct buffers,
// skipping the key (compared over all `bytes` bytes).
void KeyedCopy(const uint8_t* src, int32_t srcPitch, uint8_t* dst, int32_t dstPitch, int32_t w, int32_t h,
               int32_t bytes, uint32_t key);

}  // namespace plat
