// The title menu's state for one run of RunTitleMenu (the harness reads
// menuCursor and repeatDelay from here).
#pragma once

#include <array>
#include <cstdint>

#include "input/DDIMdl.h"

struct DemoShip {
  int32_t x = 0, y = 0, dx = 0;
};

struct DemoEnemy {
  int32_t x = 0, y = 0, dx = 0, kind = 0;
};

struct TitleState {
  int32_t menuCursor = 0;         // 0 "Start", 1 "Option", 2 "Rec", 3 "Exit"
  int32_t repeatDelay = 0;        // passes before a held control acts again
  int16_t returnedFromStage = 0;  // the stage was played in this pass
  int32_t lastTick = 0;           // for the 30 ms pacing
  DemoShip ship;
  std::array<DemoEnemy, 10> enemies{};
  JoyReading pad;
};

extern TitleState titleMenu;
