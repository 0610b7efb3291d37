// The results: the final score on the backdrop until a confirm, shown at least
// a second after it, then the controls must be let go.
#include <string>

#include "io/screen_io.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "shell/assets.h"
#include "stage/stage_state.h"

namespace {
constexpr int32_t kHoldMs = 1000;
}

void ShowResults() {
  plat::ScreenScope screen("results");
  ScreenIO::CopyWhole(assets.SurfBackdrop, dx::DDBLTFAST_NOCOLORKEY);
  // No colour or font of its own: the text takes what the stage left selected.
  const std::string text = (stage.stageCleared ? "Clear! Your last point is " : "GameOver... Your last point is ") +
                           std::to_string(stage.score);
  ScreenIO::Back().DrawText(100, 230, text, false);
  ScreenIO::Flip();
  JoyReading pad;
  for (;;) {
    ScreenIO::ReadPad(pad);
    if (ScreenIO::KeyDown(Key::Z) || pad.BT[0]) break;
    plat::Wait();
  }
  ScreenIO::WaitUntilElapsed(ScreenIO::Ticks(), kHoldMs);
  DDIMdl::WaitKeyRelease();
}
