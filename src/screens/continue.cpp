// The continue prompt after the last life: a countdown from 10 that pad button 1
// answers; each new press of buttons 2 to 8 takes a second off. The keyboard is not read.
#include <string>

#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "io/screen_io.h"
#include "platform/platform.h"
#include "platform/ticks.h"
#include "screens/screens.h"
#include "stage/stage_state.h"

namespace {
constexpr int32_t kCountdownMs = 11000;  // shows 10 down to 0

int32_t PressedButton() { return DDIMdl::GetJoyButton(devices.joyDevice, devices.joyExists); }
}  // namespace

int16_t AskContinue() {
  plat::ScreenScope screen("continue");
  int32_t start = ScreenIO::Ticks();
  int16_t buttonHeld = False16;
  int16_t result = False16;
  for (;;) {
    if (ScreenIO::Elapsed(start, kCountdownMs)) break;
    dx::Surface& back = ScreenIO::Back();
    back.BltColorFill(DR7Mdl::MakeRect(0, 0, 640, 480), 0);
    ScreenIO::SelectFont(50);
    back.DrawText(100, 10, "Continue?", false);
    ScreenIO::SelectFont(160);
    const int32_t remaining = kCountdownMs - plat::TicksSince(ScreenIO::Ticks(), start);
    back.DrawText(230, 150, std::to_string(remaining < 0 ? 0 : remaining / 1000), false);
    ScreenIO::Flip();
    if (PressedButton() == 1) {
      result = True16;
      break;
    }
    if (PressedButton() != 0 && !buttonHeld) {
      buttonHeld = True16;
      start = plat::TickAfter(start, -1000);
    } else if (PressedButton() == 0) {
      buttonHeld = False16;
    }
    plat::Wait();
  }
  ScreenIO::SelectFont(9);
  return result;
}
