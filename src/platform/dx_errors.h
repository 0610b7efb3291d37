// Error numbers that the platform's sound and input objects raise as dx::DxError
// (the result codes of BltFast and BltColorFill stand in dx.h). The numbers are
// those the original runtime gave, so a caller comparing them still matches.
#pragma once

#include <cstdint>

namespace plat {

// Sound objects.
constexpr int32_t DSERR_INVALIDPARAM = static_cast<int32_t>(0x80070057);
constexpr int32_t DSERR_NODRIVER = static_cast<int32_t>(0x88780078);
constexpr int32_t DSERR_OUTOFMEMORY = static_cast<int32_t>(0x8007000E);
constexpr int32_t DSERR_BADFORMAT = static_cast<int32_t>(0x88780064);
constexpr int32_t DSERR_FILENOTFOUND = static_cast<int32_t>(0x80070002);

// Input objects.
constexpr int32_t DIERR_INVALIDPARAM = static_cast<int32_t>(0x80070057);
constexpr int32_t DIERR_NOTACQUIRED = static_cast<int32_t>(0x8007000C);
constexpr int32_t DIERR_INPUTLOST = static_cast<int32_t>(0x8007001E);
constexpr int32_t DIERR_ACQUIRED = static_cast<int32_t>(0x800700AA);
constexpr int32_t DIERR_DEVICENOTREG = static_cast<int32_t>(0x80040154);
constexpr int32_t DIERR_OBJECTNOTFOUND = static_cast<int32_t>(0x80070002);
constexpr int32_t DIERR_UNSUPPORTED = static_cast<int32_t>(0x80004001);

}  // namespace plat
