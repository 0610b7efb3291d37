// Bitmap loading on raw file bytes, as the start-up loads every picture: four header
// bytes give the display depth (8 or 16 bits), the corner that gives the key, and the
// size asked for (1..640 x 1..480); the rest is the file. A file that cannot be read
// leaves the entry empty; one that loads gives a surface of the size asked for.
#include <cstddef>
#include <cstdint>

#include "devices/devices.h"
#include "fuzz_support.h"
#include "gfx/DR7Mdl.h"
#include "platform/dx_factories.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseSilentBackend();
  if (size < 4) return 0;
  static int32_t depth = 0;
  if (!devices.ddObject) devices.ddObject = plat::CreateDirectDrawObject();
  const int32_t wanted = (data[0] & 1) ? 16 : 8;
  if (wanted != depth) devices.ddObject->SetDisplayMode(640, 480, wanted, 0, 0);
  depth = wanted;
  const bool bottomRight = (data[0] & 2) != 0;
  const int32_t width = 1 + ((data[1] | (data[0] >> 2 & 3) << 8) % 640);
  const int32_t height = 1 + ((data[2] | (data[0] >> 4 & 1) << 8) % 480);
  (void)data[3];  // reserved, so that seeds keep their layout if a field is added

  const auto file = fuzz::Scratch() / "picture.bmp";
  fuzz::WriteFile(file, data + 4, size - 4);
  dx::SurfacePtr surface;
  if (bottomRight)
    DR7Mdl::LoadSurfaceBR(surface, file.string(), width, height);
  else
    DR7Mdl::LoadSurface(surface, file.string(), width, height);
  if (surface && (surface->Width() != width || surface->Height() != height))
    fuzz::Fail("a loaded picture has another size than asked for");
  return 0;
}
