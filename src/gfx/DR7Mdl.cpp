#include "gfx/DR7Mdl.h"

#include "devices/devices.h"
#include "platform/rounding.h"

namespace DR7Mdl {

namespace {
// The error number of a call on an empty entry ("object not set").
constexpr int32_t kObjectNotSet = dx::DDERR_NOSOURCE;

// Loads a bitmap into target and keys it by the raw value of the pixel at (keyX, keyY).
void LoadKeyed(dx::SurfacePtr& target, const std::string& path, int32_t width, int32_t height, int32_t keyX,
               int32_t keyY) {
  try {
    if (!devices.ddObject) throw dx::DxError(kObjectNotSet, "no DirectDraw object");
    target = devices.ddObject->CreateSurfaceFromFile(path, width, height);
    const uint32_t key = ReadSurfacePixel(target, keyX, keyY);
    target->SetColorKey(dx::DDCKEY_SRCBLT, dx::ColorKey{key, key});
  } catch (const dx::DxError&) {
    // A file that cannot be loaded leaves target as it was; a key that cannot be set leaves it unkeyed.
  }
}
}  // namespace

Rect MakeRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  // Sums wrap as 32-bit values rather than overflowing.
  return Rect{left, top, static_cast<int32_t>(static_cast<uint32_t>(left) + static_cast<uint32_t>(width)),
              static_cast<int32_t>(static_cast<uint32_t>(top) + static_cast<uint32_t>(height))};
}

void InitSurface() {
  try {
    if (!devices.ddObject) throw dx::DxError(kObjectNotSet, "no DirectDraw object");
    devices.SurfPrimary = devices.ddObject->CreatePrimarySurface();
    devices.SurfBack = devices.SurfPrimary->GetAttachedSurface();
  } catch (const dx::DxError&) {
    // A surface that could not be made stays empty.
  }
}

void LoadSurface(dx::SurfacePtr& target, const std::string& path, int32_t width, int32_t height) {
  LoadKeyed(target, path, width, height, 0, 0);
}

void LoadSurfaceBR(dx::SurfacePtr& target, const std::string& path, int32_t width, int32_t height) {
  LoadKeyed(target, path, width, height, width - 1, height - 1);
}

uint32_t ReadSurfacePixel(const dx::SurfacePtr& surface, int32_t x, int32_t y) {
  if (!surface) throw dx::DxError(kObjectNotSet, "no surface");
  surface->Lock();
  uint32_t value = surface->GetLockedPixel(vb::Cut16(x), vb::Cut16(y));
  surface->Unlock();
  // Only the bits of the pixel format count.
  const int32_t bits = devices.ddObject ? devices.ddObject->BitsPerPixel() : 32;
  if (bits > 0 && bits < 32) value &= (1u << bits) - 1u;
  return value;
}

ClipRequest ClipToScreen(const ClipRequest& request, int32_t maxX, int32_t maxY) {
  const Rect& in = request.rect;
  ClipRequest out = request;
  // Widths in 16-bit arithmetic, as the record holds them.
  const int16_t w = vb::Cut16(vb::Cut16(in.Right) - vb::Cut16(in.Left));
  const int16_t h = vb::Cut16(vb::Cut16(in.Bottom) - vb::Cut16(in.Top));
  if (request.X < 0) {
    out.rect.Left = in.Left - request.X;
    out.X = 0;
  }
  if (const int16_t endX = vb::Cut16(request.X + w); endX > maxX) out.rect.Right = in.Right - (endX - maxX);
  if (request.Y < 0) {
    out.rect.Top = in.Top - request.Y;
    out.Y = 0;
  }
  if (const int16_t endY = vb::Cut16(request.Y + h); endY > maxY) out.rect.Bottom = in.Bottom - (endY - maxY);
  return out;
}

int32_t ClippingBltFast(const dx::SurfacePtr& dest, int32_t x, int32_t y, const dx::SurfacePtr& source,
                        const Rect& sourceRect, int32_t flags) {
  try {
    if (!dest) throw dx::DxError(kObjectNotSet, "no destination surface");
    const ClipRequest clipped = ClipToScreen(ClipRequest{sourceRect, vb::Cut16(x), vb::Cut16(y)}, 640, 480);
    const int32_t result = dest->BltFast(clipped.X, clipped.Y, source, clipped.rect, flags);
    // A refused rectangle draws nothing and is no error; an empty source is.
    if (result == dx::DDERR_NOSOURCE) return result;
    return 0;
  } catch (const dx::DxError& e) { return e.number; }
}

}  // namespace DR7Mdl
