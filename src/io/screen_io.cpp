#include "io/screen_io.h"

#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "platform/platform.h"
#include "platform/ticks.h"
#include "shell/Form1.h"

namespace ScreenIO {
namespace {
// Using an object that was never set is the runtime error 91 of its first use.
template <class T>
T& Need(const std::shared_ptr<T>& object) {
  if (!object) throw dx::DxError(91, "Object variable not set");
  return *object;
}
}  // namespace

dx::Surface& Back() { return Need(devices.SurfBack); }

void Flip() { Need(devices.SurfPrimary).Flip(nullptr, dx::DDFLIP_NOVSYNC); }

void CopyWhole(const dx::SurfacePtr& picture, int32_t flags) {
  Back().BltFast(0, 0, picture, DR7Mdl::MakeRect(0, 0, 640, 480), flags);
}

void SelectFont(int32_t size) {
  Form1::font.Size = size;
  Back().SetFont(Form1::font);
}

bool KeyDown(int32_t key) { return DDIMdl::GetKey(devices.keyDevice, key) != 0; }

void ReadPad(JoyReading& pad) {
  pad.Clear();
  DDIMdl::GetJoy(devices.joyDevice, devices.joyExists, pad);
}

int32_t Ticks() { return Need(devices.dxRoot).TickCount(); }

bool Elapsed(int32_t since, int32_t span) { return plat::TicksElapsed(Ticks(), since, span); }

void WaitUntilElapsed(int32_t since, int32_t span) {
  // Nothing is read until then, so the platform may sleep the whole span at once.
  const int32_t due = plat::TickAfter(since, span);
  while (!Elapsed(since, span)) plat::WaitUntil(due);
}

int32_t RandomBelow(int32_t n) { return static_cast<int32_t>(plat::Rnd() * n); }

std::string SignedText(int32_t value) { return value < 0 ? std::to_string(value) : " " + std::to_string(value); }

}  // namespace ScreenIO
