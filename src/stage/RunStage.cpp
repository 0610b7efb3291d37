// RunStage: the stage from its set-up to the results screen, one paced frame at a time.
#include "stage/RunStage.h"

#include "input/DDIMdl.h"
#include "io/screen_io.h"
#include "platform/platform.h"
#include "shell/assets.h"
#include "stage/pacing.h"
#include "stage/script_paths.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"
#include "stagedata/stage_loader.h"

namespace StageSteps {

void NoPad(JoyReading& pad) { pad.Clear(); }

JoyReading FrameSteps(PadSource readPad) {
  ScriptEndAndBossTransition();  // 1
  CarryOutDueRows();             // 2
  UpdateItems();                 // 3
  UpdateEnemyShots();            // 4
  UpdateEnemies();               // 5
  UpdateBoss();                  // 6
  Clamps();                      // 7
  // The pad is read in the input step, as the keys are, so that it is never
  // older than the boss's loading screen of step 1.
  JoyReading pad;
  readPad(pad);
  ShipInput(pad);    // 8
  Background();      // 9
  ComboTimer();      // 10
  PlayerShots();     // 11
  DrawShip();        // 12
  DrawEnemyShots();  // 13
  DrawEnemies();
  DrawBoss();
  DrawExplosions();
  DrawItems();
  DrawBeams();          // 14
  DrawHudFirstBlock();  // 15
  return pad;
}

}  // namespace StageSteps

void RunStage() {
  plat::ScreenScope scope("stage");
  StageSteps::ResetStage();
  LoadStageScript(StageSteps::StageScriptPath("1.std"));
  stage.bossScriptPath = StageSteps::StageScriptPath("1.bsd");
  assets.SndStageMusic.SetCurrentPosition(0);
  assets.SndStageMusic.Play(1);
  ScreenIO::SelectFont(9);

  for (;;) {
    StagePacing::PaceFrame();
    const JoyReading pad = StageSteps::FrameSteps(ScreenIO::ReadPad);
    if (StageSteps::GameOverCheck()) break;  // 16
    if (StageSteps::PauseCheck(pad)) break;  // 17
    if (StageSteps::ClearCheck()) break;     // 18
    StageSteps::DrawStatusLine();            // 19
    ScreenIO::Flip();                        // 20
    plat::DoEvents();
  }
  StageSteps::LeaveStage();
}
