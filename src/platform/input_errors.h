// Error numbers of the input objects, raised as dx::DxError.
#pragma once

#include <cstdint>

namespace plat {
// Each constant writes its code as an unsigned bit pattern and casts it to int32_t; the top bit is
// set in all of them, so they are negative: 0x80070057 becomes -2147024809.
constexpr int32_t DIERR_INVALIDPARAM = static_cast<int32_t>(0x80070057);
constexpr int32_t DIERR_NOTACQUIRED = static_cast<int32_t>(0x8007000C);
constexpr int32_t DIERR_INPUTLOST = static_cast<int32_t>(0x8007001E);
constexpr int32_t DIERR_ACQUIRED = static_cast<int32_t>(0x800700AA);
constexpr int32_t DIERR_DEVICENOTREG = static_cast<int32_t>(0x80040154);
constexpr int32_t DIERR_OBJECTNOTFOUND = static_cast<int32_t>(0x80070002);
constexpr int32_t DIERR_UNSUPPORTED = static_cast<int32_t>(0x80004001);
}  // namespace plat
