// The logo: shown for up to 5000 ms, or until Z or pad button 1; then the title menu.
#include "input/DDIMdl.h"
#include "io/screen_io.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "shell/assets.h"

namespace {
constexpr int32_t kLogoMs = 5000;
}

void ShowLogo() {
  {
    plat::ScreenScope screen("logo");
    ScreenIO::CopyWhole(assets.SurfLogo, dx::DDBLTFAST_NOCOLORKEY);  // a missing logo shows the cleared buffer
    ScreenIO::Flip();
    const int32_t start = ScreenIO::Ticks();
    JoyReading pad;
    for (;;) {
      if (ScreenIO::Elapsed(start, kLogoMs)) break;
      ScreenIO::ReadPad(pad);
      if (ScreenIO::KeyDown(Key::Z) || pad.BT[0]) break;
      plat::Wait();
    }
  }
  RunTitleMenu();
}
