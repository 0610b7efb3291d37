// What every screen does with the display, the clock and the input devices,
// written once: the back buffer, the flip, key and pad reads, ticks, random numbers.
#pragma once

#include <cstdint>
#include <string>

#include "input/DDIMdl.h"
#include "platform/dx.h"

namespace ScreenIO {
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kRed = 255;

// The back buffer; an error (as for any unset object) when the start-up could not make it.
dx::Surface& Back();
// Shows the back buffer at once.
void Flip();
// Copies a whole 640 x 480 picture to the back buffer's (0, 0); an empty entry draws nothing.
void CopyWhole(const dx::SurfacePtr& picture, int32_t flags);
// Draws into the back buffer with the window's font at this size.
void SelectFont(int32_t size);
// True when the key is down now (a fresh read of the keyboard).
bool KeyDown(int32_t key);
// Clears the reading, then reads the pad (a reading without a pad stays cleared).
void ReadPad(JoyReading& pad);
// The DirectX millisecond clock.
int32_t Ticks();
// True once span ms have passed since `since`, across the clock's wrap too (platform/ticks.h).
bool Elapsed(int32_t since, int32_t span);
// Waits through the platform until span ms have passed since `since` (sleeping, not polling).
void WaitUntilElapsed(int32_t since, int32_t span);
// A uniform random integer 0..n-1.
int32_t RandomBelow(int32_t n);
// A number as the options screen shows it: a blank in front of a non-negative value.
std::string SignedText(int32_t value);
}  // namespace ScreenIO
