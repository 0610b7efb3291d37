// The DirectX-shaped objects that game code sees: display, surfaces, sound
// buffers, input devices and the millisecond clock. They keep the operations'
// names and failure behaviour (errors are DxError exceptions, except the
// result codes of BltFast and BltColorFill); SDL sits below them, out of sight.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dx {

// The one error type the platform raises. Game error traps catch this and nothing else.
struct DxError : std::runtime_error {
  int32_t number;
  DxError(int32_t n, const std::string& text) : std::runtime_error(text), number(n) {}
};

// Result codes of BltFast / BltColorFill (never raised).
constexpr int32_t DD_OK = 0;
constexpr int32_t DDERR_INVALIDRECT = 0x88760096;    // empty, reversed or outside the source
constexpr int32_t DDERR_INVALIDPARAMS = 0x80070057;  // copy not wholly inside the destination
constexpr int32_t DDERR_NOSOURCE = 91;               // empty surface entry: "object not set"

// BltFast flags.
constexpr int32_t DDBLTFAST_NOCOLORKEY = 0;
constexpr int32_t DDBLTFAST_SRCCOLORKEY = 1;
// Flip flag used by every flip of the game: show at once, no wait for the vertical blank.
constexpr int32_t DDFLIP_NOVSYNC = 8;
// SetColorKey flag.
constexpr int32_t DDCKEY_SRCBLT = 8;

// Left, Top, Right, Bottom; Right and Bottom exclusive.
struct Rect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct ColorKey {
  uint32_t low = 0, high = 0;
};

// The window font as the screens set it: a size in points (9, 12, 35, 50, 160).
struct Font {
  int32_t Size = 9;
};

class Surface;
using SurfacePtr = std::shared_ptr<Surface>;  // an empty entry is a null pointer

// A 640 x 480 or picture-sized surface in the display's pixel format.
class Surface {
 public:
  virtual ~Surface() = default;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  // Copies rect of src to (x, y). Flag 1 skips source pixels equal to src's key.
  // Returns a failure code and draws nothing for an empty source, a rectangle that is
  // empty, reversed or outside src, or a copy not wholly inside this surface.
  virtual int32_t BltFast(int32_t x, int32_t y, const SurfacePtr& src, const Rect& rect, int32_t flags) = 0;
  // Fills rect (clipped to the surface) with a raw pixel value; returns a result code.
  virtual int32_t BltColorFill(const Rect& rect, uint32_t rawColour) = 0;
  // Primary only: shows the back buffer at once (flags 8).
  virtual void Flip(const SurfacePtr& target, int32_t flags) = 0;
  // Primary only: the back buffer.
  virtual SurfacePtr GetAttachedSurface() = 0;
  // Colour of text and primitives, 0xBBGGRR (red in the low byte).
  virtual void SetForeColor(int32_t bgr) = 0;
  virtual void SetFont(const Font& font) = 0;
  // Text (UTF-8) with its top-left at (x, y), fore colour, transparent background.
  virtual void DrawText(int32_t x, int32_t y, std::string_view text, bool centred) = 0;
  // How far the pen of DrawText would move for this text in the current font, in pixels.
  virtual int32_t TextWidth(std::string_view text) = 0;
  virtual void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
  // Outline of the box from (x1, y1) to (x2, y2), end points excluded as DirectDraw's Rectangle.
  virtual void DrawBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
  virtual void DrawCircle(int32_t x, int32_t y, int32_t radius) = 0;
  virtual void SetColorKey(int32_t flags, const ColorKey& key) = 0;
  virtual void Lock() = 0;
  // Raw pixel value of the locked surface; raises DxError outside it.
  virtual uint32_t GetLockedPixel(int32_t x, int32_t y) = 0;
  virtual void Unlock() = 0;
};

class DirectDraw {
 public:
  virtual ~DirectDraw() = default;
  virtual void SetCooperativeLevel(int32_t hwnd, int32_t flags) = 0;
  // 640 x 480 at 8, 16, 24 or 32 bits; any other depth raises DxError.
  virtual void SetDisplayMode(int32_t width, int32_t height, int32_t bpp, int32_t refresh, int32_t flags) = 0;
  // The primary surface with one back buffer.
  virtual SurfacePtr CreatePrimarySurface() = 0;
  // A BMP of any depth SDL reads, put into a surface of exactly width x height in the
  // display format (8 bits: every pixel mapped to its nearest palette colour).
  virtual SurfacePtr CreateSurfaceFromFile(const std::string& path, int32_t width, int32_t height) = 0;
  virtual int32_t BitsPerPixel() const = 0;
};

// Sound -----------------------------------------------------------------------

class SoundBuffer {
 public:
  virtual ~SoundBuffer() = default;
  // label names the sound entry for the harness's log (SndShot, SndItem[3], ...).
  virtual void Stop(const char* label) = 0;
  virtual void SetCurrentPosition(int32_t position, const char* label) = 0;
  // 0 once, 1 looping. On a playing buffer only the looping flag changes.
  virtual void Play(int32_t flags, const char* label) = 0;
};
using SoundBufferPtr = std::shared_ptr<SoundBuffer>;

struct BufferDesc {
  int32_t lFlags = 0;
  int32_t lBufferBytes = 0;
};
struct WaveFormat {
  int16_t nFormatTag = 1, nChannels = 1;
  int32_t lSamplesPerSec = 11025, lAvgBytesPerSec = 11025;
  int16_t nBlockAlign = 1, nBitsPerSample = 8, nSize = 24;
};

class DirectSound {
 public:
  virtual ~DirectSound() = default;
  virtual void SetCooperativeLevel(int32_t hwnd, int32_t level) = 0;
  virtual SoundBufferPtr CreateSoundBufferFromFile(const std::string& path, const BufferDesc& desc,
                                                   const WaveFormat& format) = 0;
};

// Input -----------------------------------------------------------------------

struct JoyState {
  int32_t x = 0, y = 0;
  uint8_t buttons[32] = {};
};

struct PropRange {
  int32_t lHow = 0, lObj = 0, lMin = 0, lMax = 0, lData = 0;
};

class InputDevice {
 public:
  virtual ~InputDevice() = default;
  virtual void SetCommonDataFormat(int32_t format) = 0;
  virtual void SetCooperativeLevel(int32_t hwnd, int32_t flags) = 0;
  // "DIPROP_DEADZONE", "DIPROP_SATURATION" (lData), "DIPROP_RANGE" (lMin, lMax).
  virtual void SetProperty(const std::string& guid, const PropRange& prop) = 0;
  // Raises DxError when the device has no object at that offset.
  virtual void GetObjectInfo(int32_t offset, int32_t how) = 0;
  virtual void Acquire() = 0;
  virtual void Unacquire() = 0;
  virtual void Poll() = 0;
  // The 256-byte keyboard state by scan code (0x80 = down).
  virtual void GetDeviceStateKeyboard(uint8_t state[256]) = 0;
  virtual void GetDeviceStateJoystick(JoyState& state) = 0;
};
using InputDevicePtr = std::shared_ptr<InputDevice>;

class DeviceInstance {
 public:
  virtual ~DeviceInstance() = default;
  virtual std::string GetGuidInstance() = 0;
};

class DeviceEnum {
 public:
  virtual ~DeviceEnum() = default;
  virtual int32_t GetCount() = 0;
  // 1-based, as the enumeration counts.
  virtual std::shared_ptr<DeviceInstance> GetItem(int32_t index) = 0;
};

class DirectInput {
 public:
  virtual ~DirectInput() = default;
  // "GUID_SysKeyboard" or a pad's instance id.
  virtual InputDevicePtr CreateDevice(const std::string& guid) = 0;
  virtual std::shared_ptr<DeviceEnum> GetDIEnumDevices(int32_t type, int32_t flags) = 0;
};

// Root ------------------------------------------------------------------------

class DirectX7 {
 public:
  virtual ~DirectX7() = default;
  virtual std::shared_ptr<DirectDraw> DirectDrawCreate(const std::string& guid) = 0;
  virtual std::shared_ptr<DirectSound> DirectSoundCreate(const std::string& guid) = 0;
  virtual std::shared_ptr<DirectInput> DirectInputCreate() = 0;
  // Milliseconds, 32-bit: the game's only clock.
  virtual int32_t TickCount() = 0;
};

// Creates the root object (raises DxError when the platform cannot start).
std::shared_ptr<DirectX7> CreateDirectX7();

}  // namespace dx
