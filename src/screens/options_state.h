// The options screen's state for one run of RunOptions.
#pragma once

#include <cstdint>

#include "input/DDIMdl.h"

struct OptionsState {
  int32_t optionRow = 0;  // 0 "color bit", 1 "Life", 2 "Exit"
  int32_t repeatDelay = 0;
  int32_t lastTick = 0;
  JoyReading pad;
  int16_t running = 0;  // True from entry until the return to the title
};

extern OptionsState optionsScreen;
