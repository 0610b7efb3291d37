// The input rules of the title menu and the options screen, one pass at a time,
// over a pad reading and a key test (keys are read when a rule tests them).
#pragma once

#include <cstdint>

#include "input/DDIMdl.h"
#include "platform/rounding.h"

namespace MenuRules {

constexpr int32_t kRepeatPasses = 10;  // a held control acts again every 10 passes (about 300 ms)
constexpr int32_t kStickThreshold = 4000;

// Title entries.
constexpr int32_t kStart = 0, kOption = 1, kRec = 2, kExit = 3;
// Options rows.
constexpr int32_t kColorBit = 0, kLife = 1, kOptionsExit = 2;

inline int32_t Wrap(int32_t index, int32_t last) {
  if (index > last) return 0;
  if (index < 0) return last;
  return index;
}

// Title step 11 up to the action: repeat delay, a move, or a confirm. Returns the
// entry to carry out (the caller then puts the cursor on "Start" and wraps), or -1.
template <class KeyDown>
int32_t TitleInput(int32_t& cursor, int32_t& repeatDelay, const JoyReading& pad, KeyDown keyDown) {
  if (repeatDelay > 0) --repeatDelay;
  // Only a held confirm, the arrows and a stick off centre keep the delay: letting go
  // re-arms at once. Pad button 1 keeps it as Z does, or a press on "Rec" would act
  // again on "Start" one pass later and start a game.
  if (!(keyDown(Key::Z) || pad.BT[0] || pad.y != 0 || keyDown(Key::Up) || keyDown(Key::Down))) repeatDelay = 0;
  if (repeatDelay != 0) return -1;
  if (keyDown(Key::Up) || pad.y < -kStickThreshold) {
    --cursor;
    repeatDelay = kRepeatPasses;
  } else if (keyDown(Key::Down) || pad.y > kStickThreshold) {
    ++cursor;
    repeatDelay = kRepeatPasses;
  } else if (keyDown(Key::Z) || pad.BT[0]) {
    repeatDelay = kRepeatPasses;
    return cursor;
  }
  return -1;
}

// Options step 6: repeat delay, a row move, the wrap.
template <class KeyDown>
void OptionsInput(int32_t& row, int32_t& repeatDelay, const JoyReading& pad, KeyDown keyDown) {
  if (repeatDelay > 0) --repeatDelay;
  if (!(keyDown(Key::Z) || pad.x != 0 || pad.y != 0 || keyDown(Key::Up) || keyDown(Key::Down) || keyDown(Key::Left) ||
        keyDown(Key::Right)))
    repeatDelay = 0;
  if (repeatDelay == 0) {
    if (keyDown(Key::Up) || pad.y < -kStickThreshold) {
      --row;
      repeatDelay = kRepeatPasses;
    } else if (keyDown(Key::Down) || pad.y > kStickThreshold) {
      ++row;
      repeatDelay = kRepeatPasses;
    }
  }
  row = Wrap(row, kOptionsExit);
}

// Options step 7 on the highlighted row, with the delay as step 6 left it (so a row
// move and a value change never share a pass). True when "Exit" is confirmed.
template <class KeyDown>
bool OptionsAct(int32_t row, int32_t& repeatDelay, const JoyReading& pad, KeyDown keyDown, int32_t& colorDepth,
                int32_t& lifeSetting) {
  switch (row) {
    case kColorBit:
      if ((keyDown(Key::Left) || keyDown(Key::Right) || pad.x > kStickThreshold || pad.x < -kStickThreshold) &&
          repeatDelay == 0) {
        colorDepth = colorDepth == 8 ? 16 : 8;
        repeatDelay = kRepeatPasses;
      }
      return false;
    case kLife:
      if (repeatDelay == 0) {
        if (keyDown(Key::Right) || pad.x > kStickThreshold) {
          lifeSetting = vb::SatAdd(lifeSetting, 1);  // a huge stored value must not overflow
          repeatDelay = kRepeatPasses;
        } else if (keyDown(Key::Left) || pad.x < -kStickThreshold) {
          lifeSetting = vb::SatAdd(lifeSetting, -1);
          repeatDelay = kRepeatPasses;
        }
      }
      // Only the two values a step can reach from the range are put back; a stored
      // value beyond it is left as it is.
      if (lifeSetting == 10) lifeSetting = 9;
      if (lifeSetting == -1) lifeSetting = 0;
      return false;
    default: return keyDown(Key::Z) || pad.BT[0];
  }
}

}  // namespace MenuRules
