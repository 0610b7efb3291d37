// The ways out of the frame loop: game over with the continue prompt, the pause, leaving.
#include "input/DDIMdl.h"
#include "io/screen_io.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "shell/assets.h"
#include "shell/settings.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"

namespace StageSteps {

void ContinueResets() {
  // Position, shotPower, enemies, shots and the script position stay as they are.
  ResetLevelsAndScore();
  stage.livesLeft = settings.lifeSetting;
  ApplyShipType();
}

bool GameOverCheck() {
  if (stage.livesLeft >= 0) return false;
  if (AskContinue() == 0) return true;
  ContinueResets();
  return false;
}

bool PauseCheck(const JoyReading& pad) {
  using ScreenIO::KeyDown;
  if (!KeyDown(Key::V) && pad.BT[3] == 0) return false;
  plat::ScreenScope scope("pause");
  DDIMdl::WaitKeyRelease();
  // Nothing is drawn: the screen keeps the last flipped frame.
  for (;;) {
    // Each poll waits through the platform, which sleeps instead of spinning.
    plat::Wait();
    JoyReading now;
    ScreenIO::ReadPad(now);
    if (KeyDown(Key::V) || now.BT[3] != 0) {
      DDIMdl::WaitKeyRelease();
      return false;
    }
    if (KeyDown(Key::Escape) || now.BT[4] != 0) return true;
  }
}

void LeaveStage() {
  assets.SndBossMusic.Stop();
  assets.SndStageMusic.Stop();
  ShowResults();
}

}  // namespace StageSteps
