// Error numbers of the sound objects, raised as dx::DxError.
#pragma once

#include <cstdint>

namespace plat {
constexpr int32_t DSERR_INVALIDPARAM = static_cast<int32_t>(0x80070057);
constexpr int32_t DSERR_NODRIVER = static_cast<int32_t>(0x88780078);
constexpr int32_t DSERR_OUTOFMEMORY = static_cast<int32_t>(0x8007000E);
constexpr int32_t DSERR_BADFORMAT = static_cast<int32_t>(0x88780064);
constexpr int32_t DSERR_FILENOTFOUND = static_cast<int32_t>(0x80070002);
}  // namespace plat
